// The document objects of the left pages: the routine, CSP and globals pages as Refresh All, New
// and Save As reach them, the window's editors and lists behind their seams.

#include "classeditor/ui/ClassEditor.h"
#include "codeeditor/ui/CodeEditor.h"
#include "mainwindow/PageDocuments.h"
#include "mainwindow/ui/MainForm.h"
#include "platform/CodePage.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Helpers.h"
#include "sources/CSPFiles.h"
#include "sources/GlobalViewer.h"
#include "sources/RoutineEditing.h"
#include "sources/ui/DocumentSheets.h"

#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace fenrik {

namespace {

// Lets the document objects reach the routine, CSP and globals pages by page and tab index, and
// passes each call to the editors of that page. Nothing but the window is kept here: names and
// unsaved marks are read from the tab widgets each time, so an index holds only until tabs open,
// close or move. Globals have no tab control, so their tab list is empty, their active tab is -1
// and a reload fails. InstallDocumentPages creates this object and the three documents, and gives
// each document the handler that opens an item by name.
class TWindowDocumentPages : public TDocumentPagesSeam {
public:
    explicit TWindowDocumentPages(TMainForm& window) : window_(window) {}

    void RefreshList(TLeftPage page) override {
        if (page == TLeftPage::Routines)
            window_.RoutineEditors().RefreshRoutinesList();
        else if (page == TLeftPage::CSP)
            window_.CSPEditors().RefreshCSPTree();
        else if (page == TLeftPage::Globals)
            window_.GlobalsPage().RefreshGlobalsList();
    }
    // Sheets without an editor are left out. The name is the caption without its modified mark, so
    // it can be compared with a server name whether or not the text was changed.
    std::vector<TDocumentTab> Tabs(TLeftPage page) const override {
        std::vector<TDocumentTab> tabs;
        QTabWidget* control = Control(page);
        for (int i = 0; control && i < control->count(); ++i)
            if (const TSynEdit* editor = TMainForm::GetSheetEditor(control->widget(i)))
                tabs.push_back({StripModifiedMark(FromQString(control->tabText(i))), SheetUnsaved(editor)});
        return tabs;
    }
    int ActiveTab(TLeftPage page) const override {
        QTabWidget* control = Control(page);
        return control && TMainForm::GetSheetEditor(control->currentWidget()) ? control->currentIndex() : -1;
    }
    void ActivateTab(TLeftPage page, int index) override {
        if (QTabWidget* control = Control(page); control && index >= 0 && index < control->count())
            control->setCurrentIndex(index);
    }
    // Reloads by opening the document again under its caption. The result isn't taken from the
    // open call but from the sheet afterwards: true when the editor no longer counts as unsaved.
    // This relies on the reload reusing the same editor.
    bool ReloadTab(TLeftPage page, int index) override {
        QTabWidget* control = Control(page);
        TSynEdit* editor = control ? TMainForm::GetSheetEditor(control->widget(index)) : nullptr;
        if (!editor)
            return false;
        const std::string name = StripModifiedMark(FromQString(control->tabText(index)));
        // A document never saved has nothing on the server to read.
        if (name.find('.') == std::string::npos)
            return false;
        // Anything but Routines means CSP here, as a page without a tab control has already
        // returned above.
        if (page == TLeftPage::Routines)
            window_.RoutineEditors().OpenRoutine(name, true);
        else
            window_.CSPEditors().OpenCSP(name);
        return !SheetUnsaved(editor);
    }
    // Editor state and caption change together, so the tab doesn't go on showing a mark for a text
    // that counts as saved.
    void MarkTabSaved(TLeftPage page, int index) override {
        QTabWidget* control = Control(page);
        TSynEdit* editor = control ? TMainForm::GetSheetEditor(control->widget(index)) : nullptr;
        if (!editor)
            return;
        // Cleared when a tab is to close without a question.
        MarkSheetSaved(editor);
        control->setTabText(index, ToQString(StripModifiedMark(FromQString(control->tabText(index)))));
    }
    void NewDocument(TLeftPage page) override {
        if (page == TLeftPage::Routines)
            window_.RoutineEditors().miNewRoutineClick();
        else if (page == TLeftPage::CSP)
            window_.CSPEditors().mmiNewCSPClick();
    }
    // Every page other than Routines is taken as CSP, here and in CloseActive, so callers must not
    // pass Globals.
    void SaveActive(TLeftPage page) override {
        if (page == TLeftPage::Routines)
            window_.RoutineEditors().SaveActiveRoutine();
        else
            window_.CSPEditors().SaveActiveCSP();
    }
    void CloseActive(TLeftPage page) override {
        if (page == TLeftPage::Routines)
            window_.RoutineEditors().miCloseRoutineClick();
        else
            window_.CSPEditors().CloseCSPClick();
    }

    bool CopyRoutineOnServer(const std::string& source, const std::string& target,
                             std::string& error) override {
        return window_.RoutineEditors().CopyRoutineOnServer(source, target, false, error);
    }
    void ShowCopiedRoutine(const std::string& name) override {
        TRoutineEditors& routines = window_.RoutineEditors();
        // The tab shows the text the copy replaced: it goes without a question.
        if (const int open = FindTab(TLeftPage::Routines, name); open >= 0) {
            MarkTabSaved(TLeftPage::Routines, open);
            // The close command takes no index, so the tab to go has to be in front first.
            window_.RoutinesControl->setCurrentIndex(open);
            routines.miCloseRoutineClick();
        }
        // Refreshed before the search, so that the item found below belongs to the list as it now
        // stands. A name the refreshed list doesn't show gets a row of its own.
        routines.RefreshRoutinesList();
        QListWidget* list = routines.RoutinesListView;
        const QList<QListWidgetItem*> found = list->findItems(ToQString(name), Qt::MatchExactly);
        QListWidgetItem* item = found.isEmpty() ? routines.AddRoutineListItem(name) : found.front();
        list->setCurrentItem(item);
        list->scrollToItem(item);
        routines.OpenRoutine(name, true);
    }
    bool CopyCSPFile(const std::string& source, const std::string& target) override {
        std::string error;
        // The qualifier picks the free function; the bare name would find this method instead. The
        // error is shown here rather than returned as for routines and globals, and a failure
        // without a text stays silent.
        if (fenrik::CopyCSPFile(window_.RunConnection(), source, target, &error))
            return true;
        if (!error.empty())
            ShowMessage(error);
        return false;
    }
    void OpenCSP(const std::string& address) override { window_.CSPEditors().OpenCSP(address); }
    bool CopyGlobalOnServer(const std::string& source, const std::string& target,
                            std::string& error) override {
        return fenrik::CopyGlobalOnServer(window_.Server(), source, target, false, true, error);
    }
    void ShowCopiedGlobal(const std::string& name) override {
        TGlobalsPage& globals = window_.GlobalsPage();
        globals.RefreshGlobalsList();
        QListWidget* list = globals.GlobalsListView;
        const QList<QListWidgetItem*> found = list->findItems(ToQString(name), Qt::MatchExactly);
        QListWidgetItem* item = found.isEmpty() ? nullptr : found.front();
        if (!item) {
            // Outside the filter: the list shows it all the same, at its sorted place.
            int at = 0;
            // Stops at the first row not smaller than the name, ignoring case: with rows Alpha and
            // gamma, the name Beta passes Alpha and goes in at 1. This counts on the rows being
            // sorted the same way.
            while (at < list->count() && Lower(FromQString(list->item(at)->text())) < Lower(name))
                ++at;
            // Created without the list as parent, since Qt would then append it at the end;
            // insertItem places it and makes the list its owner.
            item = new QListWidgetItem(ToQString(name));
            list->insertItem(at, item);
        }
        list->setCurrentItem(item);
        list->scrollToItem(item);
        // The handler is given no item, so the row has to be made current before this call.
        globals.GlobalsListDblClick();
    }
    void ApplyGlobalViewerFont(const std::string& name, int size, int charSet) override {
        window_.GlobalsPage().SetGlobalViewerFont(name, std::to_string(size), charSet);
    }

private:
    QTabWidget* Control(TLeftPage page) const {
        if (page == TLeftPage::Routines)
            return window_.RoutinesControl;
        if (page == TLeftPage::CSP)
            return window_.CSPControls;
        return nullptr;
    }
    // Compares case and all, and returns the first match or -1.
    int FindTab(TLeftPage page, const std::string& name) const {
        const std::vector<TDocumentTab> tabs = Tabs(page);
        for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
            if (tabs[i].Name == name)
                return i;
        return -1;
    }

    TMainForm& window_;
};

} // namespace

void TMainForm::InstallDocumentPages() {
    // Comes first and is held by the window, because each document below is given a reference to
    // it.
    documentPagesSeam_ = std::make_unique<TWindowDocumentPages>(*this);
    auto routines = std::make_unique<TRoutinesDocument>(*this, *documentPagesSeam_);
    routines->SetOpen([this](const std::string& name) {
        ActivateLeftPage(TLeftPage::Routines);
        routines_->OpenRoutine(name, true);
        QListWidget* list = routines_->RoutinesListView;
        const QList<QListWidgetItem*> found = list->findItems(ToQString(name), Qt::MatchExactly);
        // The routine is already open at this point; the row only makes the list agree with it,
        // even when the list didn't show the name.
        QListWidgetItem* row = found.isEmpty() ? routines_->AddRoutineListItem(name) : found.front();
        list->setCurrentItem(row);
    });
    AddPageDocument(TLeftPage::Routines, std::move(routines));
    auto csp = std::make_unique<TCSPDocument>(*this, *documentPagesSeam_);
    csp->SetOpen([this](const std::string& address) {
        // The tree is filled only if it is still empty, as the search below needs its nodes. If no
        // node has the address, the selection stays as it was and the file is opened all the same.
        if (csp_->treeCSPs->topLevelItemCount() == 0)
            csp_->RefreshCSPTree();
        ShowLeftPage(TLeftPage::CSP);
        for (QTreeWidgetItemIterator it(csp_->treeCSPs); *it; ++it)
            if (const TCSPNode* node = csp_->NodeOf(*it); node && node->Data.Path == address) {
                csp_->treeCSPs->setCurrentItem(*it);
                break;
            }
        // Called after the node is selected, so the page change already sees the new selection.
        pcClassesChange();
        csp_->OpenCSP(address);
    });
    AddPageDocument(TLeftPage::CSP, std::move(csp));
    auto globals = std::make_unique<TGlobalsDocument>(*this, *documentPagesSeam_, *documentDeletes_);
    globals->SetOpen([this](const std::string& name) {
        ActivateLeftPage(TLeftPage::Globals);
        QListWidget* list = globals_->GlobalsListView;
        const QList<QListWidgetItem*> found = list->findItems(ToQString(name), Qt::MatchExactly);
        QListWidgetItem* row = found.isEmpty() ? nullptr : found.front();
        if (!row) {
            std::vector<std::string> captions;
            for (int i = 0; i < list->count(); ++i)
                captions.push_back(FromQString(list->item(i)->text()));
            row = new QListWidgetItem(ToQString(name));
            // The index is worked out from the captions before the new row is in the list, so the
            // row doesn't count itself.
            list->insertItem(FindSortedInsertIndex(captions, name, false), row);
        }
        list->setCurrentItem(row);
        // OpenReference takes no argument, so the name goes into the reference box first.
        globals_->ReferenceEdit->setEditText(ToQString(name));
        globals_->OpenReference();
    });
    AddPageDocument(TLeftPage::Globals, std::move(globals));
    classEditor_->SetClassShown([this] {
        pcClassesChange();
        // Brought forward after the page change has run, so that the class page is the one left in
        // front.
        PC->setCurrentWidget(tsClass);
    });
}

void TMainForm::AddPageDocument(TLeftPage page, std::unique_ptr<TDocumentPage> document) {
    // The registry gets the bare pointer before the move, which leaves the local one null.
    // pageDocuments_ owns the document, and the pointer stays good when the vector grows, but
    // removing an entry there would leave the registry with a dangling one.
    documentRegistry_.Register(page, document.get());
    pageDocuments_.push_back(std::move(document));
}

} // namespace fenrik
