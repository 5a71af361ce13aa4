/*
 * Keeps the state of a set of document tabs in the Qt widgets themselves: the caption holds the
 * document's name, the sheet carries the Tag, and the editor carries the time stamp and the
 * unsaved mark as properties. There is no second table to keep in step, so a lookup scans the
 * tabs, and an index holds until a tab is added or removed. TrackChange raises the Tag and the
 * mark after an edit, and MarkTabSaved takes them back. AskAboutUnsaved settles unsaved texts
 * while their tabs are still open, and CloseAll then empties the page control through its caller's
 * close command.
 */
#include "sources/ui/DocumentSheets.h"

#include "codeeditor/ui/CodeEditor.h"
#include "platform/CodePage.h"
#include "platform/ProgramInfo.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheRoutine.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace fenrik {

namespace {

constexpr char kTagProperty[] = "Tag";
constexpr char kStampProperty[] = "Stamp";
// A new document holds text the server has not got, though its editor has no edit to undo.
constexpr char kUnsavedProperty[] = "Unsaved";

} // namespace

bool SheetUnsaved(const TSynEdit* editor) {
    return editor->isModified() || editor->property(kUnsavedProperty).toBool();
}

void MarkSheetNew(TSynEdit* editor) {
    editor->setProperty(kUnsavedProperty, true);
}

void MarkSheetSaved(TSynEdit* editor) {
    editor->setModified(false);
    editor->setProperty(kUnsavedProperty, false);
}

// A null page control counts as empty, so the loops that run up to Count() never touch tabs_ when
// it is null.
int TDocumentSheets::Count() const {
    return tabs_ ? tabs_->count() : 0;
}

int TDocumentSheets::FindTab(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (TabName(i) == name)
            return i;
    return -1;
}

// The null test matters: a sheet without an editor gives a null TabEditor, which a null argument
// would otherwise match.
int TDocumentSheets::IndexOf(const TSynEdit* editor) const {
    for (int i = 0; editor && i < Count(); ++i)
        if (TabEditor(i) == editor)
            return i;
    return -1;
}

// Takes the -1 of a failed FindTab, so TabEditor(FindTab(name)) is simply null for a name that has
// no tab.
TSynEdit* TDocumentSheets::TabEditor(int index) const {
    QWidget* sheet = tabs_ && index >= 0 ? tabs_->widget(index) : nullptr;
    return sheet ? sheet->findChild<TSynEdit*>() : nullptr;
}

TSynEdit* TDocumentSheets::ActiveEditor() const {
    return tabs_ ? TabEditor(tabs_->currentIndex()) : nullptr;
}

std::string TDocumentSheets::TabName(int index) const {
    return StripModifiedMark(FromQString(tabs_->tabText(index)));
}

std::string TDocumentSheets::ActiveTabName() const {
    if (!tabs_ || tabs_->currentIndex() < 0)
        return {};
    return TabName(tabs_->currentIndex());
}

std::vector<std::string> TDocumentSheets::Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < Count(); ++i)
        captions.push_back(FromQString(tabs_->tabText(i)));
    return captions;
}

TSynEdit* TDocumentSheets::AddSheet(const std::string& name) {
    auto* sheet = new QWidget;
    auto* editor = new TSynEdit(sheet);
    editor->setObjectName(ToQString(prefix_ + TickCountText()));
    (new QVBoxLayout(sheet))->addWidget(editor);
    sheet->layout()->setContentsMargins(0, 0, 0, 0);
    // Set before addTab, because adding or selecting a tab can signal a change of the current tab,
    // and a handler may already ask for the Tag.
    sheet->setProperty(kTagProperty, 0);
    tabs_->setCurrentIndex(tabs_->addTab(sheet, ToQString(name)));
    return editor;
}

void TDocumentSheets::DestroyTab(int index) {
    QWidget* sheet = tabs_->widget(index);
    // removeTab takes the page out without deleting it. The sheet is therefore fetched before the
    // index goes stale and deleted afterwards, and its editor goes with it as a child.
    tabs_->removeTab(index);
    delete sheet;
}

void TDocumentSheets::SetTabModifiedMark(int index, bool marked) {
    // Starts from the bare name, so marking a marked tab again still gives one " *".
    const std::string name = TabName(index);
    tabs_->setTabText(index, ToQString(marked ? name + " *" : name));
}

void TDocumentSheets::SetReadOnly(const std::string& name, bool readOnly) {
    if (TSynEdit* editor = TabEditor(FindTab(name)))
        editor->setReadOnly(readOnly);
}

int TDocumentSheets::Tag(int index) const {
    QWidget* sheet = tabs_->widget(index);
    return sheet ? sheet->property(kTagProperty).toInt() : 0;
}

void TDocumentSheets::SetTag(int index, int tag) {
    if (QWidget* sheet = tabs_->widget(index))
        sheet->setProperty(kTagProperty, tag);
}

int TDocumentSheets::TrackChange(const TSynEdit* editor,
                                 const std::function<bool(const std::string&)>& announce) {
    const int index = IndexOf(editor);
    if (index < 0)
        return -1;
    // For a tab "A" with Tag 0, an accepted announcement sets Tag 1, the caption "A *" and the
    // answer 1. Further edits skip the announcement. Undoing back to the saved text sets Tag 0 and
    // answers 0, but a new document stays marked, since its unsaved property outlives the undo.
    if (Tag(index) == 0) {
        if (announce(TabName(index)))
            SetTag(index, 1);
    } else if (!SheetUnsaved(editor)) {
        SetTag(index, 0);
    }
    const bool marked = Tag(index) == 1;
    SetTabModifiedMark(index, marked);
    return marked ? 1 : 0;
}

void TDocumentSheets::MarkTabSaved(int index, const std::string& name) {
    if (TSynEdit* editor = TabEditor(index))
        MarkSheetSaved(editor);
    // The name may differ from the one the tab had; the whole caption is replaced, which also
    // drops the mark.
    tabs_->setTabText(index, ToQString(name));
    SetTag(index, 0);
}

std::vector<TDocumentRef>
TDocumentSheets::ChangedDocuments(const std::function<TDocumentType(const std::string&)>& typeOf) const {
    std::vector<TDocumentRef> documents;
    for (int i = 0; i < Count(); ++i)
        if (Tag(i) == 1)
            if (const TDocumentType type = typeOf(TabName(i)); type != TDocumentType::None)
                documents.push_back({TabName(i), type});
    return documents;
}

std::string TDocumentSheets::RememberedStamp(const std::string& name) const {
    TSynEdit* editor = TabEditor(FindTab(name));
    return editor ? FromQString(editor->property(kStampProperty).toString()) : std::string();
}

void TDocumentSheets::RememberStamp(const std::string& name, const std::string& stamp) {
    if (TSynEdit* editor = TabEditor(FindTab(name)))
        editor->setProperty(kStampProperty, ToQString(stamp));
}

TBookmarkOwner TDocumentSheets::OwnerOf(const TSynEdit* editor) const {
    const int index = IndexOf(editor);
    if (index < 0)
        return {};
    const std::string name = TabName(index);
    // The last dot counts: "a.b.csp" gives the extension "csp", and a name without a dot gives an
    // empty one.
    const std::size_t dot = name.rfind('.');
    return TBookmarkOwner::Sheet(name, dot == std::string::npos ? std::string() : name.substr(dot + 1));
}

bool TDocumentSheets::AskAboutUnsaved(TUserDialogs& dialogs, const char* question,
                                      const std::function<bool()>& saveActive,
                                      std::vector<std::string>& discard) {
    discard.clear();
    for (int i = 0; i < Count(); ++i) {
        TSynEdit* editor = TabEditor(i);
        if (!editor || !SheetUnsaved(editor))
            continue;
        const std::string name = TabName(i);
        // saveActive takes no index and works on the active tab, so the tab asked about must be
        // the current one. It also shows the user which text is meant.
        tabs_->setCurrentIndex(i);
        const TModalResult answer = dialogs.MessageDlg(Format(question, {name}), TMsgDlgType::mtConfirmation,
                                                       mbYes | mbNo | mbCancel, ApplicationTitle());
        if (answer == TModalResult::mrCancel)
            return false;
        // Saving closes nothing, so it happens now; a failed save keeps the window open.
        if (answer == TModalResult::mrYes) {
            if (!saveActive())
                return false;
        } else {
            discard.push_back(name);
        }
    }
    return true;
}

bool TDocumentSheets::CloseAll(const std::function<void()>& closeActive) {
    while (Count() > 0) {
        tabs_->setCurrentIndex(0);
        QWidget* first = tabs_->widget(0);
        closeActive();
        // Compares the sheet and not the count: the same sheet still in first place means that its
        // close was refused, and going on would ask about it forever.
        if (Count() > 0 && tabs_->widget(0) == first)
            return false;
    }
    return true;
}

} // namespace fenrik
