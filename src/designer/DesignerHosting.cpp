/*
 * Keeps the form designer, the class model and the class tree in step. A class holds its design as
 * text: LoadClassDesign puts it on the surface, and SaveDesignToClass writes it back once
 * MarkClassModified has obtained the edit lock. The designer's own requests come back through the
 * private site methods, which act on CodeDesignerClass while it is set and on the class selected
 * in the tree otherwise. Changes to the surface are passed on to the view, when there is one, and
 * palette clicks and selections go out on the bus.
 */
#include "designer/DesignerHosting.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classmodel/CacheClass.h"
#include "classmodel/FormClassTest.h"
#include "designer/ComponentMetadata.h"
#include "designer/DesignText.h"
#include "designer/EventMethods.h"
#include "designer/FormClassGenerator.h"
#include "designer/NameRules.h"
#include "designer/PaletteClasses.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <algorithm>

namespace fenrik {

// ---- the bus -------------------------------------------------------------------------------------

int TDesignerBus::AddListener(TListener listener) {
    listeners_.emplace_back(next_, std::move(listener));
    return next_++;
}

void TDesignerBus::RemoveListener(int handle) {
    std::erase_if(listeners_, [&](const auto& l) { return l.first == handle; });
}

void TDesignerBus::Broadcast(TDesignerMessage& message) const {
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    // A listener removed during the dispatch is still called in it, because the copy holds it; one
    // added is first called by the next broadcast.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        it->second(message);
        if (message.Result != 0)
            return;
    }
}

// ---- hosting -------------------------------------------------------------------------------------

TDesignerHosting::TDesignerHosting(TClassEditorHost& host, TClassExplorer& explorer)
    : host_(host), explorer_(explorer),
      designer_(std::make_unique<TFormDesigner>(TComponentMetadata::Instance(),
                                                static_cast<TCodeDesignerSite&>(*this))) {
    designer_->OnAfterInsertComponent = [this] {
        if (view_)
            view_->PaletteReset();
    };
}

TDesignerHosting::~TDesignerHosting() = default;

TCacheClass* TDesignerHosting::CurrentClass() const {
    TClassTreeNode* node = explorer_.CurrentClassNode();
    return node ? NodeClass(node->Data()) : nullptr;
}

TClassTreeNode* TDesignerHosting::ClassNodeOf(const TCacheClass& cls) const {
    return explorer_.ClassNode(cls.Name);
}

void TDesignerHosting::LoadClassDesign() {
    TCacheClass* cls = CurrentClass();
    if (!cls)
        throw ETarvelUserError(text::kNoActiveClassDesign);
    // Changes not yet written go into the class they were made for before its design is replaced;
    // that class's edit lock was taken by the first of them.
    if (designer_->Modified() && !designedClass_.empty())
        if (TCacheClass* previous = explorer_.FindRegisteredClass(designedClass_))
            previous->Design = designer_->SaveDesign();
    // The name is kept rather than the pointer: the next load looks the class up again and writes
    // nothing when it is no longer registered.
    designedClass_ = cls->Name;
    // Read after the write above: loading the same class again brings back its unsaved changes
    // instead of the old text.
    if (cls->Design.empty())
        designer_->ClearForm();
    else
        designer_->LoadDesign(cls->Design);
    DesignChanged();
}

void TDesignerHosting::DesignerClearForm() {
    designer_->ClearForm();
    DesignChanged();
}

std::string TDesignerHosting::DesignerSaveForm() {
    std::string text = designer_->SaveDesign();
    designer_->ClearModified();
    return text;
}

void TDesignerHosting::SaveDesignToClass() {
    TCacheClass* cls = CurrentClass();
    if (!cls)
        return;
    // Only a design that changed reaches the class: leaving the Design page after looking at it
    // must not take the class's edit lock.
    const bool changed = designer_->Modified();
    // The mark was read first because this call clears it. A text that differs from the class's is
    // written even without the mark.
    std::string text = DesignerSaveForm();
    if (!changed && text == cls->Design)
        return;
    if (!MarkClassModified())
        return;
    cls->Design = std::move(text);
}

void TDesignerHosting::DeleteControl(const std::string& name) {
    designer_->DeleteFromClass(name);
}

void TDesignerHosting::RenameControl(const std::string& oldName, const std::string& newName) {
    if (!designer_->FindObject(oldName))
        return;
    designer_->RenameFromClass(oldName, newName);
    SaveDesignToClass();
}

void TDesignerHosting::RenameEventHandler(const std::string& oldName, const std::string& newName) {
    designer_->RenameHandler(oldName, newName);
    SaveDesignToClass();
}

bool TDesignerHosting::CanRenameControl(const std::string& oldName, const std::string& newName) {
    const TDesignObject* object = designer_->FindObject(oldName);
    // A name the design does not hold, and the root, are not its concern: the rename is allowed
    // without a look at the new name.
    if (!object || object == designer_->Root())
        return true;
    if (!TFormDesigner::IsValidControlName(newName))
        return false;
    return designer_->Design().IsNameFree(newName, object);
}

bool TDesignerHosting::CheckEventHandlersBeforeSave() {
    TCacheClass* cls = CurrentClass();
    return !cls || !cls->HasDesign || CheckEventHandlers(*cls);
}

// The check runs on a designer of its own, loaded from the stored text, so it works for a class
// that is not on the surface too.
bool TDesignerHosting::CheckEventHandlers(TCacheClass& cls) {
    if (cls.Design.empty())
        return true;
    // The check reads the stored text, so what the surface has beyond it must be written first.
    const bool current = &cls == CurrentClass();
    if (current)
        SaveDesignToClass();
    TCacheClass* previous = CodeDesignerClass;
    // Requests the second designer makes while it loads and unbinds must reach the class under
    // check, not the one selected in the tree.
    CodeDesignerClass = &cls;
    // Puts the former class back on each way out, by Cancel or by an exception as well, so the
    // redirection cannot outlast the check.
    struct TRestore {
        TCacheClass*& field;
        TCacheClass* value;
        ~TRestore() { field = value; }
    } restore{CodeDesignerClass, previous};

    TFormDesigner check(TComponentMetadata::Instance(), static_cast<TCodeDesignerSite&>(*this));
    check.LoadDesign(cls.Design);
    const std::vector<std::string> handlers = check.BoundHandlers();
    bool changed = false;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        const int at = cls.IndexOfMethod(*it);
        if (at >= 0) {
            if (IsEmptyHandler(cls.Methods[at])) {
                cls.DeleteMethod(*it);
                check.Unbind(*it);
                changed = true;
            }
            continue;
        }
        switch (host_.Dialogs().MessageDlg(Format(text::kReferencedMethodMissing, {*it}),
                                           TMsgDlgType::mtError, mbYes | mbNo | mbCancel, std::string())) {
        case TModalResult::mrYes:
            check.Unbind(*it);
            changed = true;
            break;
        case TModalResult::mrNo:
            break;
        default:
            return false;
        }
    }
    if (changed) {
        cls.Design = check.SaveDesign();
        if (TClassTreeNode* node = ClassNodeOf(cls))
            explorer_.SyncClassNodeMembers(node);
        // The surface still has the old bindings; without the reload the next SaveDesignToClass
        // would write them back.
        if (current) {
            designer_->LoadDesign(cls.Design);
            DesignChanged();
        }
    }
    return true;
}

void TDesignerHosting::Undo() {
    designer_->Undo();
}

bool TDesignerHosting::CanUndo() const {
    return designer_->CanUndo();
}

bool TDesignerHosting::DesignModified() const {
    return designer_->Modified();
}

void TDesignerHosting::SetPaletteClass(const std::string& className) {
    designer_->PaletteClassToInsert = className;
    // An empty name means back to the arrow, which the bus is not told.
    if (!className.empty()) {
        TDesignerMessage m{cmPaletteClick, className, nullptr, 0};
        bus_.Broadcast(m);
    }
}

std::optional<TDesignerHosting::THelp>
TDesignerHosting::ObjectInspectorActivePropertyChanged(const std::string& objectClass,
                                                       const std::string& property, bool helpShown) {
    TFormClassTest test(host_.Server());
    test.Send(host_.StartClassName(), text::kWebFormBase);
    if (!test.IsForm() || !helpShown)
        return std::nullopt;
    const std::string serverClass = ServerClassName(HelpClassName(objectClass));
    const std::string key = Format("%s.%s", {serverClass, property});
    // The same class and property as last time: the help shown is still right.
    if (key == FHelpKey)
        return std::nullopt;
    const int major = host_.ServerMajorVersion();
    const std::string last = NormalizeClassName(text::kPersistentBase, major);
    std::string name = NormalizeClassName(serverClass, major);
    std::string help;
    try {
        // The limit ends the walk when super classes form a circle.
        for (int guard = 0; guard < 64 && !name.empty(); ++guard) {
            TCacheClass* cls = explorer_.FindRegisteredClass(name);
            // A class known but not fully loaded may lack the property, so it is loaded before the
            // search.
            if (!cls || !cls->FullyLoaded) {
                explorer_.LoadClass(name, false);
                cls = explorer_.FindRegisteredClass(name);
            }
            if (!cls)
                break;
            if (const TCacheProperty* p = cls->FindProperty(property)) {
                help = p->Description;
                break;
            }
            // Tested after the search, so the last class is searched too.
            if (SameText(name, last))
                break;
            // Of several super classes the first is followed: with "A,B" the walk goes on to A.
            const std::string super = TCachePiece(cls->Super, ',').GetPiece(0);
            name = super.empty() ? std::string() : NormalizeClassName(super, major);
        }
    } catch (const std::exception&) {
        // A class that cannot be loaded leaves the help as it was.
        return std::nullopt;
    }
    // Set only when the walk ended without an exception, so a class that failed to load is tried
    // again. A property found nowhere gives an empty text, not none.
    FHelpKey = key;
    return THelp{property, help};
}

// ---- the code designer's requests ------------------------------------------------------------

TCacheClass* TDesignerHosting::DesignedClass() {
    return CodeDesignerClass ? CodeDesignerClass : CurrentClass();
}

bool TDesignerHosting::MarkClassModified() {
    TCacheClass* cls = DesignedClass();
    if (!cls)
        return false;
    if (cls->Modified)
        return true;
    // The first change takes the class's edit lock; a refusal leaves the class unchanged.
    if (!explorer_.SetClassModified(*cls, true))
        return false;
    explorer_.LifeCycle().UpdateLockState();
    return true;
}

void TDesignerHosting::ClassMembersChanged() {
    if (TCacheClass* cls = DesignedClass())
        if (TClassTreeNode* node = ClassNodeOf(*cls))
            explorer_.SyncClassNodeMembers(node);
}

void TDesignerHosting::ShowMethod(const std::string& name) {
    TCacheClass* cls = DesignedClass();
    if (!cls)
        return;
    TClassTreeNode* node = explorer_.FindClassTreeNode(TClassNodeKind::Method, cls->Name, nullptr, name);
    if (!node) {
        // A method the tree does not show yet may be in the class already: the tree is brought up
        // to date and searched again, and the user is told when the class lacks it as well.
        if (!cls->FindMethod(name))
            throw ETarvelUserError(Format(text::kCantFindMethod, {name}));
        ClassMembersChanged();
        node = explorer_.FindClassTreeNode(TClassNodeKind::Method, cls->Name, nullptr, name);
        if (!node)
            return;
    }
    // The design goes into the class first, as when the page changes.
    SaveDesignToClass();
    if (!explorer_.SelectNode(node))
        return;
    host_.ShowEditorPage(TEditorPage::MethodCode);
    if (const TCacheMethod* m = NodeMethod(node->Data())) {
        // Typed code never joins the end marker: an empty handler is shown with a line to type on,
        // which reaches the class only when it is typed on.
        if (EventMethodState(*m) == hsEmpty && !explorer_.Pages().PageModified())
            explorer_.Pages().OfferMethodCodeLine(FindUserCodeStart(m->Code) + 2, text::kUserCodeTypingLine);
        explorer_.Pages().SetMethodCaret(UserCodeCaret(m->Code));
    }
    // The user types the handler's code next.
    explorer_.Pages().FocusMethodCode();
    explorer_.Bookmarks().UpdateCaretStatus();
}

void TDesignerHosting::DesignUndoStateChange() {
    host_.CommandsChanged();
}

void TDesignerHosting::SelectionChanged() {
    // LParam is this object's address as a TDesignerHosting; a listener has to cast it back to
    // that type, as a base class may lie at another address.
    TDesignerMessage m{cmSelectionChanged, std::string(), this, 0};
    bus_.Broadcast(m);
    if (view_)
        view_->SelectionChanged();
}

void TDesignerHosting::DesignChanged() {
    if (view_)
        view_->DesignChanged();
}

// The call names the namespace because this method hides the function of the same name.
void TDesignerHosting::CreateEventMethod(TCacheClass& cls, const std::string& name, const TTypeInfo& event) {
    // Whether the class is a web form is the model's answer, read when the class was loaded.
    fenrik::CreateEventMethod(cls, name, event, StreamRegistry());
}

bool TDesignerHosting::IsCompatibleMethod(const TCacheMethod& method, const TTypeInfo& event) {
    return IsCompatibleEventMethod(method, event);
}

bool TDesignerHosting::IsEmptyHandler(const TCacheMethod& method) {
    return HasNoUserCode(method);
}

void TDesignerHosting::AddEditorWindow(QObject* window) {
    if (window)
        editorWindows_.emplace_back(window);
}

void TDesignerHosting::CloseEditorWindows() {
    // The list is emptied before the first close, so windows added or closes asked for meanwhile
    // do not disturb the loop. The pointers turn null when their window is destroyed, so a window
    // gone in the meantime is skipped.
    const auto windows = std::move(editorWindows_);
    editorWindows_.clear();
    for (const QPointer<QObject>& window : windows)
        if (window)
            QMetaObject::invokeMethod(window.data(), "close", Qt::DirectConnection);
}

// Works on the text stored in the class: surface changes not yet saved are not seen.
void TDesignerHosting::GenerateFormMembers(TCacheClass& cls, bool createEventMethods) {
    TDFMAnalyzer(cls.Design).Generate(cls, createEventMethods);
}

std::pair<int, int> UserCodeCaret(const TCodeLines& code) {
    const int start = UserCodeStart(code);
    if (start < 0)
        return {1, 1};
    return {start + 2, 2};
}

} // namespace fenrik
