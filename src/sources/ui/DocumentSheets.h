#pragma once
// One page control of document editor tabs, as the routine and the CSP editors keep theirs: a tab
// a document, found by its name; the " *" mark and the sheet's Tag of a changed document; the
// unsaved mark of a document never saved; the editor's copy of the server time stamp; and the
// steps both take when tabs are changed, asked about and closed.

#include "codeeditor/GlobalBookmarks.h"
#include "documents/DocumentLifeCycle.h"
#include "platform/UserDialogs.h"

#include <functional>
#include <string>
#include <vector>

class QObject;
class QTabWidget;
class QWidget;

namespace fenrik {

class TSynEdit;

// Whether the editor holds text the server has not got: an edit, or a document never saved.
bool SheetUnsaved(const TSynEdit* editor);
// A new document: unsaved though the editor has no edit to undo.
void MarkSheetNew(TSynEdit* editor);
// Clears both marks: the text is what the server holds now.
void MarkSheetSaved(TSynEdit* editor);

class TDocumentSheets {
public:
    // The prefix of the editors' object names.
    TDocumentSheets(QTabWidget* tabs, const char* editorPrefix) : tabs_(tabs), prefix_(editorPrefix) {}

    QTabWidget* Tabs() const { return tabs_; }
    int Count() const;
    int FindTab(const std::string& name) const;
    // The tab of the editor; -1 when it is none of these.
    int IndexOf(const TSynEdit* editor) const;
    TSynEdit* TabEditor(int index) const;
    TSynEdit* ActiveEditor() const;
    // The document's name, without the mark.
    std::string TabName(int index) const;
    std::string ActiveTabName() const;
    std::vector<std::string> Captions() const;

    // A sheet with a new editor, added as the current tab.
    TSynEdit* AddSheet(const std::string& name);
    // The sheet and its editor go without a question.
    void DestroyTab(int index);

    void SetTabModifiedMark(int index, bool marked);
    void SetReadOnly(const std::string& name, bool readOnly);
    int Tag(int index) const;
    void SetTag(int index, int tag);
    // The tab's Tag and mark follow an edit: the first change of a saved text is announced (false
    // from the announcement keeps the tab unmarked), an undo back to it clears them. Answers
    // whether the tab is marked now; -1 for an editor of no tab.
    int TrackChange(const TSynEdit* editor, const std::function<bool(const std::string&)>& announce);
    // The tab shows the text saved under the name.
    void MarkTabSaved(int index, const std::string& name);

    // The documents of the tabs whose change was announced and is not saved yet, typed by their
    // names; names of no type are left out.
    std::vector<TDocumentRef>
    ChangedDocuments(const std::function<TDocumentType(const std::string&)>& typeOf) const;

    std::string RememberedStamp(const std::string& name) const;
    void RememberStamp(const std::string& name, const std::string& stamp);

    // Bookmarks of a tab belong to its document: its name and extension.
    TBookmarkOwner OwnerOf(const TSynEdit* editor) const;

    // Asks about every unsaved tab, one after another: Yes saves at once, No puts the name in
    // discard, Cancel or a failed save answers false.
    bool AskAboutUnsaved(TUserDialogs& dialogs, const char* question, const std::function<bool()>& saveActive,
                         std::vector<std::string>& discard);
    // Closes the first tab until none is left; false when a tab stays (the user cancelled).
    bool CloseAll(const std::function<void()>& closeActive);

private:
    QTabWidget* tabs_;
    const char* prefix_;
};

} // namespace fenrik
