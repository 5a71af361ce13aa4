#pragma once
// Find, Search Again and Replace of the main window: over the methods of the class being edited
// (through the class tree and the method code editor), over the text of the focused routine or CSP
// editor, and over the captions of the globals tree. Registers itself as the handler of the three
// commands; the last search is the one the incremental search also uses.

#include "codeeditor/TextSearch.h"

#include <QObject>
#include <string>

class QTreeWidget;
class QWidget;

namespace fenrik {

class TClassTreeNode;
class TFindForm;
class TEditorSearchHost;
class TReplaceForm;
class TSynEdit;

class TEditorSearch : public QObject {
    Q_OBJECT
public:
    // The dialogs are children of the window.
    TEditorSearch(TEditorSearchHost& host, TFindRec& record, QWidget* window);
    ~TEditorSearch() override;

    void miFindClick();
    void miSearchAgainClick();
    void ReplaceClick();

    bool FindInMethodCode(const QString& text, int origin, bool backward, int scope, bool caseSensitive,
                          bool wholeWords);
    bool SearchAgainInMethodCode();
    void ShowFoundInMethod();
    void ShowFoundInEditor(TSynEdit* editor);
    void FindInGlobalTree(QTreeWidget* tree, bool first);

    TFindForm& FindForm() const { return *findForm_; }
    TReplaceForm& ReplaceForm() const { return *replaceForm_; }

private:
    struct TMethodText {
        TClassTreeNode* Node;
        std::string Name;
        QString Code; // lines joined with CR LF, as the editor's offsets count
    };
    std::vector<TMethodText> ClassMethods() const;
    TClassTreeNode* SelectedMethodNode() const;
    TSynEdit* DocumentEditor() const;
    bool ClassTreeFocused() const;
    int SelectionStart() const; // the method code editor's selection start offset plus one
    void NotFound(const QString& text);
    void SelectInEditor(TSynEdit* editor, int offset, int length, bool caretAtEnd);
    // Replaces the occurrences in the editor between begin and end; false when there was none.
    bool ReplaceInEditor(TSynEdit* editor, int begin, int end, bool all, bool& cancelled);

    TEditorSearchHost& window_;
    TFindRec& rec_;
    TFindForm* findForm_;
    TReplaceForm* replaceForm_;
    QString globalText_;
    // Replace's settings while it runs.
    QString replacement_;
    bool prompt_ = false;
    bool yesToAllOffered_ = false;
};

} // namespace fenrik
