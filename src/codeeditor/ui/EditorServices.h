#pragma once
// The main window's services for all its code editors, beside completion: the comment toggle, the
// prefix continuation on Enter, the brace jump, the caret in the status bar, the editor settings,
// the code templates on Ctrl+J, the keyboard macro, bookmarks across editors with the editors'
// pop-up menu, and the focus and key handlers that move the shared lists and recorder to the
// focused editor and end an incremental search. Editors come and go through AttachCodeEditor and
// DetachCodeEditor, as they do for completion.

#include "codeeditor/GlobalBookmarks.h"
#include "codeeditor/TextSearch.h"
#include "codeeditor/ui/CompletionProposal.h"
#include "codeeditor/ui/MacroRecorder.h"
#include "frame/FrameSeams.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <set>
#include <vector>

class QAction;
class QKeyEvent;
class QPainter;
class QWidget;

namespace fenrik {

class TBookmarkOwners;
class TEditorServicesHost;
class TLookUpComboBox;
class TSynEdit;
enum class TCodeEditorKind;

// The navigation bar's parts the focus handlers fill and switch.
struct TEditorServicesPlaces {
    TLookUpComboBox* cbLabelsList = nullptr;
    QAction* btJumpNextBrance = nullptr;
};

class TEditorServices : public QObject, public TFrameFeature {
    Q_OBJECT
public:
    using TGuard = std::function<bool(const std::function<void()>&)>;

    TEditorServices(TEditorServicesHost& host, TGuard guard, TEditorServicesPlaces places,
                    QObject* parent = nullptr);
    ~TEditorServices() override;

    void AttachCodeEditor(TSynEdit* editor, TCodeEditorKind kind);
    void DetachCodeEditor(TSynEdit* editor);
    // Showing the window reads the settings and sets up the method code editor.
    void FrameShown() override;
    // "CodeInsight" and "CalculateEmptyLines".
    void ApplySettings(bool codeInsight, bool calculateEmptyLines);

    // Editor commands.
    void CodeEditorProcessUserCommand(TSynEdit* Sender, int Command);
    void tbJumpNextBraceClick();
    void UpdateCaretStatus();
    void ApplyEditorOptions(TSynEdit* editor);
    // Every attached method and routine editor; CSP editors take the settings when opened.
    void ApplyEditorOptionsToAll();
    static TSynEdit* FindSheetEditor(QWidget* sheet);

    // Code templates.
    TSynCompletionProposal& SynCodeInsight() { return codeInsight_; }
    void SynCodeInsightExecute(SynCompletionType Kind, QObject* Sender, QString& AString, int& x, int& y,
                               bool& CanExecute);
    void SynCodeInsightCodeCompletion(QObject* Sender, QString& Value, QString& ItemValue,
                                      Qt::KeyboardModifiers Shift);
    bool SynCodeInsightPaintItem(const QString& AKey, QPainter& ACanvas, int X, int Y, int& ItemLength);

    // Keyboard macro.
    TSynMacroRecorder& SynMacroRecorder() { return recorder_; }
    void SynMacroRecorderStateChange();

    // Focus and keys.
    void CodeEditorEnter(TSynEdit* editor);
    void CSPEditorEnter(TSynEdit* editor);
    void CodeEditorExit(TSynEdit* editor);
    void CodeEditorKeyDown(TSynEdit* editor, QKeyEvent* key, bool& handled);

    // Bookmarks.
    TGlobalBookmarksInfo& Bookmarks() { return bookmarks_; }
    void CodeEditorProcessCommand(TSynEdit* Sender, int& Command);
    // The features' parts that name and show the owners of their editors' bookmarks; a part
    // stays until it is removed.
    void AddBookmarkOwners(TBookmarkOwners* part);
    void RemoveBookmarkOwners(TBookmarkOwners* part);
    // The editor's marks become the store's records of the owner.
    void RestoreBookmarks(TSynEdit* editor, const TBookmarkOwner& owner);
    bool GetBookmarkAtCaret(TSynEdit* editor, int& number) const;
    // The pop-up of the code editors: copies of the models (none: a separator), then the two
    // bookmark sub-menus. Built once; the editors attached show it.
    QMenu* BuildEditorPopupMenu(const std::vector<QAction*>& models);
    QMenu* EditorPopupMenu() const { return popup_; }
    void BookmarkMenuClick(int tag);
    void UpdateBookmarkMenuChecks();
    // Shown before the pop-up opens (the window hides items by its left page).
    std::function<void(QMenu&)> OnEditorPopup;

    // The incremental search and the last search it shares with Find.
    TFindRec& FindRec() { return findRec_; }
    TIncrementalSearch& IncrementalSearch() { return incremental_; }
    void miIncrementalSearchClick();
    // Only while a search runs: it ends and the status says "Ready".
    void EndIncrementalSearch();
    // Search Again, as the search feature runs it.
    std::function<void()> OnSearchAgain;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int LanguageOf(const TSynEdit* editor) const;
    bool IsObjectScript(const TSynEdit* editor) const;
    TSynEdit* TemplateEditor() const;
    TSynEdit* FocusedEditor() const;
    void IncrementalKey(TSynEdit* editor, QKeyEvent* key, bool& handled);
    // Smart tabs and smart tab delete; notes the line a key edits.
    void OptionKey(TSynEdit* editor, QKeyEvent* key, bool& handled);
    // Trailing blanks go from the lines the user edited, but the caret's.
    void TrimEditedLines(TSynEdit* editor, int keepLine);

    // What the editor settings switched on for one editor, and the lines typed in since.
    struct TEditorOptionState {
        bool SmartTab = false;
        bool SmartTabDelete = false;
        bool TrimTrailingBlanks = false;
        bool ScrollHint = false;
        std::set<int> EditedLines;
    };

    TEditorServicesHost& host_;
    TGuard guard_;
    TEditorServicesPlaces places_;
    TSynCompletionProposal codeInsight_;
    TSynMacroRecorder recorder_;
    TGlobalBookmarksInfo bookmarks_;
    std::vector<TBookmarkOwners*> bookmarkOwners_;
    TFindRec findRec_;
    TIncrementalSearch incremental_{findRec_};
    std::map<TSynEdit*, TCodeEditorKind> kinds_;
    std::map<TSynEdit*, TEditorOptionState> options_;
    bool trimming_ = false;
    QPointer<TSynEdit> methodCodeEditor_;
    QPointer<QMenu> popup_;
    bool codeInsightOn_ = true;
    bool calculateEmptyLines_ = true;
};

} // namespace fenrik
