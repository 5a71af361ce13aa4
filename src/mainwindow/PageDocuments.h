#pragma once
// The document objects of the routine, CSP, globals and project pages over the seams the window
// fills for them.

#include "documents/DocumentPage.h"
#include "frame/CompileSeams.h"
#include "frame/DocumentPageSeams.h"
#include "frame/FeatureHost.h"

#include <functional>
#include <string>

namespace fenrik {

// The routine and CSP pages: a list and editor tabs.
class TSourceDocument : public TDocumentPage {
public:
    TSourceDocument(TFeatureHost& host, TLeftPage page, TDocumentPagesSeam& pages)
        : host_(host), page_(page), pages_(pages) {}
    void New() override { pages_.NewDocument(page_); }
    void Save() override;
    void Close() override { pages_.CloseActive(page_); }
    std::vector<TDocumentTab> Tabs() const override { return pages_.Tabs(page_); }
    int ActiveTab() const override { return pages_.ActiveTab(page_); }
    void ActivateTab(int index) override { pages_.ActivateTab(page_, index); }
    bool ReloadTab(int index) override { return pages_.ReloadTab(page_, index); }
    void MarkTabSaved(int index) override { pages_.MarkTabSaved(page_, index); }
    // Opening by name brings the page forward with the document open and selected in its list.
    void SetOpen(std::function<void(const std::string&)> open) { open_ = std::move(open); }
    bool Open(TDocumentType /*type*/, const std::string& name) override {
        if (open_)
            open_(name);
        return true;
    }

protected:
    // The name of the active tab's document; empty without one.
    std::string ActiveName() const;

    TFeatureHost& host_;
    TLeftPage page_;
    TDocumentPagesSeam& pages_;
    std::function<void(const std::string&)> open_;
};

class TRoutinesDocument : public TSourceDocument {
public:
    TRoutinesDocument(TFeatureHost& host, TDocumentPagesSeam& pages)
        : TSourceDocument(host, TLeftPage::Routines, pages) {}
    void SaveAs(const TChooseSaveName& choose) override;
    void RefreshAll() override;
    bool Opens(TDocumentType type) const override;
};

class TCSPDocument : public TSourceDocument {
public:
    TCSPDocument(TFeatureHost& host, TDocumentPagesSeam& pages)
        : TSourceDocument(host, TLeftPage::CSP, pages) {}
    void SaveAs(const TChooseSaveName& choose) override;
    void RefreshAll() override;
    bool Opens(TDocumentType type) const override;
};

class TGlobalsDocument : public TDocumentPage {
public:
    TGlobalsDocument(TFeatureHost& host, TDocumentPagesSeam& pages, TDocumentDeleteSeam& selection)
        : host_(host), pages_(pages), selection_(selection) {}
    void SaveAs(const TChooseSaveName& choose) override;
    void RefreshAll() override;
    bool Opens(TDocumentType type) const override { return type == TDocumentType::Global; }
    // Opening by name brings the page forward with the global shown.
    void SetOpen(std::function<void(const std::string&)> open) { open_ = std::move(open); }
    bool Open(TDocumentType /*type*/, const std::string& name) override {
        if (open_)
            open_(name);
        return true;
    }

private:
    TFeatureHost& host_;
    TDocumentPagesSeam& pages_;
    TDocumentDeleteSeam& selection_;
    std::function<void(const std::string&)> open_;
};

class TProjectDocument : public TDocumentPage {
public:
    explicit TProjectDocument(TProjectPageSeam& project) : project_(project) {}
    void New() override;
    void Save() override { project_.SaveModifiedProject(); }
    void SaveAll() override { project_.SaveModifiedProject(); }
    void Delete() override { project_.DeleteSelectedItem(); }
    void SaveAs(const TChooseSaveName& choose) override;

private:
    TProjectPageSeam& project_;
};

} // namespace fenrik
