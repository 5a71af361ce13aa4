#pragma once
// The class pages as the document commands reach them: the object of the Classes page, and that
// of the object inspector, which shows the current class too.

#include "documents/DocumentPage.h"
#include "frame/FeatureHost.h"

#include <string>

namespace fenrik {

// What New adds for the kind of the selected class-tree node: a class (kind 1), or a member of
// the node's kind or folder; None for the other kinds.
enum class TClassNewItem { None, Class, Property, Method, Parameter, Query };
TClassNewItem ClassNewItemOf(int classNodeKind);

// The class editor, as the class pages' document objects use it.
class TClassPageSeam {
public:
    virtual ~TClassPageSeam() = default;
    // Asks about every changed class; false when the user cancelled.
    virtual bool QuerySaveChangedClasses() { return true; }
    // Reads the class model and tree again with the tree's change events ignored, forgets the
    // current class and the classes read for completion, and selects the first node.
    virtual void RebuildClassModel() {}
    // The kind number of the selected class-tree node; 0 with none.
    virtual int SelectedClassNodeKind() const { return 0; }
    virtual void NewClassItem(TClassNewItem /*item*/) {}
    // Saves the source class under the target name; false with the reason in error.
    virtual bool CopyClass(const std::string& /*source*/, const std::string& /*target*/, std::string& error) {
        error.clear();
        return false;
    }
    // The text of the class tree's current class node; empty without one.
    virtual std::string CurrentClassNodeName() const { return {}; }
    // Selects the class's node and shows it as if the user had chosen it.
    virtual void SelectClass(const std::string& /*name*/) {}
    // Shows the class on the Classes page with its class page in front; false when the class
    // tree has no node for it.
    virtual bool ShowClass(const std::string& /*name*/) { return false; }
    // Save, Delete and Refresh of the current class; Delete on the design surface deletes its
    // selected controls.
    virtual void SaveClass() {}
    virtual void DeleteSelected() {}
    virtual void RefreshClass() {}
    // Delete with the design surface shown: its selected controls go. False elsewhere.
    virtual bool DeleteOnDesign() { return false; }
};

class TClassesDocument : public TDocumentPage {
public:
    // The site is what the document life cycle asks of the page; none leaves the page out of it.
    TClassesDocument(TFeatureHost& host, TClassPageSeam& classes, TDocumentSite* site = nullptr)
        : host_(host), classes_(classes), site_(site) {}
    TDocumentSite* Site() override { return site_; }
    void New() override;
    void Save() override { classes_.SaveClass(); }
    void SaveAs(const TChooseSaveName& choose) override;
    void Delete() override { classes_.DeleteSelected(); }
    void Refresh() override { classes_.RefreshClass(); }
    void RefreshAll() override;
    bool Opens(TDocumentType type) const override { return type == TDocumentType::Class; }
    bool Open(TDocumentType /*type*/, const std::string& name) override { return classes_.ShowClass(name); }
    // The open project, and the current class when it is a form class.
    std::optional<TRunTargets> RunTargets(bool projectOpen, bool formClassCurrent) const override {
        return TRunTargets{projectOpen, formClassCurrent};
    }
    // The class tree's current class.
    bool SelectedDocument(std::string& name, TDocumentType& type) const override;
    bool ExportSelected(TDocumentExports& exports) override {
        exports.ExportClasses();
        return true;
    }
    bool SearchesClassMethods() const override { return true; }

private:
    TFeatureHost& host_;
    TClassPageSeam& classes_;
    TDocumentSite* site_;
};

// The object inspector shows the current class: New, Save and Refresh act on it; Delete only on
// the design surface.
class TInspectorDocument : public TDocumentPage {
public:
    TInspectorDocument(TDocumentPage& classes, TClassPageSeam& seam) : classes_(classes), seam_(seam) {}
    void New() override { classes_.New(); }
    void Save() override { classes_.Save(); }
    void Delete() override { seam_.DeleteOnDesign(); }
    void Refresh() override { classes_.Refresh(); }
    bool ExportSelected(TDocumentExports& exports) override { return classes_.ExportSelected(exports); }

private:
    TDocumentPage& classes_;
    TClassPageSeam& seam_;
};

} // namespace fenrik
