#pragma once
// One object per left page that shows documents (classes, routines, CSP files, globals, the
// project): what the document commands do there. The commands find it through TDocuments by the
// left page shown and do not ask which page that is; each feature implements and registers the
// object of its own page. Every operation does nothing (or offers nothing) until then.

#include "documents/DocumentTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace fenrik {

class TCloseParticipant;
class TDocumentCompiler;
class TDocumentExports;
class TDocumentSite;

// An open editor tab: its document's name without the change mark.
struct TDocumentTab {
    std::string Name;
    bool Modified = false;
};

// What Save As offers in the server save dialog.
struct TSaveAsOffer {
    std::string FileName; // the name the dialog starts with
    std::string Caption;
    std::string Filter;
    int FilterIndex = 1;
};

// Which targets the Run command's target menu offers: the open project, the form shown.
struct TRunTargets {
    bool Project = false;
    bool Form = false;
};

// Runs the server save dialog with the offer: the name chosen, or empty when the user cancelled or
// chose none (which has been said).
using TChooseSaveName = std::function<std::string(const TSaveAsOffer&)>;

class TDocumentPage {
public:
    virtual ~TDocumentPage() = default;

    // ---- The document commands ----
    // New: a document of the page's kind; on the class and project pages an item by the kind of
    // the selected tree node.
    virtual void New() {}
    // Save: the document shown.
    virtual void Save() {}
    // Save All: every modified document of the page.
    virtual void SaveAll() {}
    // Save As: a copy of the document shown under a name chosen through choose.
    virtual void SaveAs(const TChooseSaveName& /*choose*/) {}
    // Delete: the item selected on the page.
    virtual void Delete() {}
    // Refresh: the document shown read again from the server.
    virtual void Refresh() {}
    // Refresh All: the page's list and open documents read again from the server.
    virtual void RefreshAll() {}
    // Close: the document shown.
    virtual void Close() {}

    // ---- Opening by name ----
    // The page holds documents of the type.
    virtual bool Opens(TDocumentType /*type*/) const { return false; }
    // Shows the page with the named document open and selected in its list; false when the page
    // has no such document.
    virtual bool Open(TDocumentType /*type*/, const std::string& /*name*/) { return false; }

    // ---- The document shown ----
    // Its name and type; false when the page shows none.
    virtual bool CurrentDocument(std::string& /*name*/, TDocumentType& /*type*/) const { return false; }

    // ---- The open editor tabs, on pages that have them ----
    // The tabs that hold an editor, in tab order, and the active one (-1: none).
    virtual std::vector<TDocumentTab> Tabs() const { return {}; }
    virtual int ActiveTab() const { return -1; }
    virtual void ActivateTab(int /*index*/) {}
    // Reads the tab's document again from the server. A tab with unsaved changes asks first and
    // keeps them unless the user agrees. True only when the text was really read again.
    virtual bool ReloadTab(int /*index*/) { return false; }
    // The tab shows its document as saved: editor unmodified, caption without the change mark.
    virtual void MarkTabSaved(int /*index*/) {}

    // ---- The page's list or tree, for the server dialogs ----
    // The document selected there, named as the server dialogs propose it, and its type; false
    // when none is selected.
    virtual bool SelectedDocument(std::string& /*name*/, TDocumentType& /*type*/) const { return false; }
    // Deletes the named document of the page's kind on the server only; raises the connection's
    // errors.
    virtual void DeleteOnServer(const std::string& /*name*/) {}
    // Compiles the named document of the page's kind on the server; false on any failure. Servers
    // that answer the compiler's messages as a list (major version 3 and below) append them to
    // messages; later ones print them as terminal output.
    virtual bool CompileOnServer(const std::string& /*name*/, std::vector<std::string>& /*messages*/) {
        return false;
    }

    // ---- The commands that act on what the page shows ----
    // Compile: the page hands what it compiles to compiler; elsewhere it is the current class.
    virtual void Compile(TDocumentCompiler& compiler);
    // Export Selected: the page exports its kind of documents through exports; false when it has
    // nothing to export.
    virtual bool ExportSelected(TDocumentExports& /*exports*/) { return false; }
    // The navigation toolbar (the labels list, the other view) works on the page's documents.
    virtual bool UsesNavigation() const { return false; }

    // ---- Find, Search Again and Replace ----
    // Search Again goes on through the methods of the class shown, wherever the focus is.
    virtual bool SearchesClassMethods() const { return false; }
    // The editor whose text the search commands search while it has the focus: the editor of the
    // tab shown (a code editor); none on a page without tabs or with none open.
    virtual QObject* SearchEditor() const { return nullptr; }

    // ---- The life cycle and closing ----
    // What the document life cycle asks of the page: read-only, stamps, reloading; none for a page
    // whose documents have no life cycle.
    virtual TDocumentSite* Site() { return nullptr; }
    // The page's part of closing the window, or none.
    virtual TCloseParticipant* CloseParticipant() { return nullptr; }

    // ---- Around the page ----
    // Documents of the type came onto the server from elsewhere (an import), or of any type (None:
    // an XML import of several kinds): a page that lists them reads its list again.
    virtual void DocumentsArrived(TDocumentType /*type*/) {}
    // The run-target menu while the page is shown, given whether a project is open and the
    // current class is a form class; none leaves the menu as it stands.
    virtual std::optional<TRunTargets> RunTargets(bool /*projectOpen*/, bool /*formClassCurrent*/) const {
        return std::nullopt;
    }
};

// What Compile compiles, as a page hands it over.
class TDocumentCompiler {
public:
    virtual ~TDocumentCompiler() = default;
    // The class editor's current class, saved first.
    virtual void CompileCurrentClass() = 0;
    // The named classes in one request, their documents saved already; the compiler's verdict.
    virtual bool CompileClasses(const std::vector<std::string>& names) = 0;
    // The document shown on the page (the active tab, else the list's selection), saved first
    // when it has changes.
    virtual void CompileShownDocument(TDocumentPage& page) = 0;
};

// Export Selected by the kind of documents a page shows.
class TDocumentExports {
public:
    virtual ~TDocumentExports() = default;
    virtual void ExportClasses() = 0;
    virtual void ExportRoutines() = 0;
    virtual void ExportGlobals() = 0;
    virtual void ExportCSPFiles() = 0;
    // The open project, by its export wizard.
    virtual void ExportProject() = 0;
};

// Reads every editor tab of the page again, then shows the tab that was active. A tab with
// changes is shown while its question is asked; only a tab really read again looks saved.
void ReloadTabs(TDocumentPage& page);
// Close All: closes the page's tabs from the last to the first through its Close; stops at a tab
// that stays open (its question was cancelled).
void CloseAllTabs(TDocumentPage& page);

// The name without any of its occurrences of the extension, in any case: "^A.GLB" is "^A".
std::string WithoutExtension(const std::string& name, const std::string& extension);

} // namespace fenrik
