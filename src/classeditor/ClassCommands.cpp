// New classes and members, deletion, save, refresh and the class part of Undo.

#include "classeditor/ClassCommands.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "frame/FrameStrings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "serverlink/DocumentStamps.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"

#include <QDateTime>

namespace fenrik {

namespace {

// Lets the commands call Window() without a null test before SetWindow has been given a window.
TClassCommandsWindow kNoWindow;

constexpr char kCompiledClassClass[] = "%CompiledClass";
// The doubled percent sign stands for a literal one in a format text. The first placeholder takes
// the class to ask, the second the id as a server literal.
constexpr char kExistsExpr[] = "##class(%s).%%ExistsId(%s)";

// The trimmed entries of a comma-separated super class list.
std::vector<std::string> SuperEntries(const std::string& super) {
    const TCachePiece pieces(super, ',');
    std::vector<std::string> entries;
    for (int i = 0; i < pieces.Count(); ++i) {
        const std::string_view entry = Trim(pieces.GetPiece(i));
        // Blank entries from doubled or trailing commas are dropped: "A, ,B," gives A and B.
        if (!entry.empty())
            entries.emplace_back(entry);
    }
    return entries;
}

// Local time as days since 30 December 1899, with the time of day as the fraction: 1 January 1900
// at 18:00 is 2 + 64800 / 86400 = 2.75.
TDateTime NowDateTime() {
    const QDateTime now = QDateTime::currentDateTime();
    constexpr double kSecondsPerDay = 86400.0;
    const QDate base(1899, 12, 30);
    return static_cast<double>(base.daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / 1000.0 / kSecondsPerDay;
}

// A name that may be a file name: a trailing ".cls" (any case) goes.
std::string ClassOfFileName(const std::string& fileName) {
    const std::string ext = text::kClassFileExtension;
    // The name must be longer than the extension, so ".cls" alone is kept as it is;
    // "User.Person.CLS" becomes "User.Person".
    if (fileName.size() > ext.size() && Lower(fileName.substr(fileName.size() - ext.size())) == ext)
        return fileName.substr(0, fileName.size() - ext.size());
    return fileName;
}

// The texts hold one placeholder, which tbDeleteClick fills with the node's text. It lets just
// classes and member kinds through, so the default case serves queries.
const char* DeleteQuestion(TClassNodeKind kind) {
    switch (kind) {
    case TClassNodeKind::Class:
        return text::kDeleteClassQuestion;
    case TClassNodeKind::Property:
        return text::kDeletePropertyQuestion;
    case TClassNodeKind::Method:
        return text::kDeleteMethodQuestion;
    case TClassNodeKind::Parameter:
        return text::kDeleteParameterQuestion;
    default:
        return text::kDeleteQueryQuestion;
    }
}

} // namespace

TClassCommands::TClassCommands(TClassEditorHost& host, TClassExplorer& explorer)
    : host_(host), explorer_(explorer) {}

TClassCommands::~TClassCommands() = default;

TClassCommandsWindow& TClassCommands::Window() const {
    return window_ ? *window_ : kNoWindow;
}

std::string TClassCommands::Normalized(const std::string& name) const {
    return NormalizeClassName(name, host_.ServerMajorVersion());
}

// ---- Modified mark -----------------------------------------------------------------------------

void TClassCommands::SetClassModified(TCacheClass& cls, bool flag) {
    // One rule for the mark: the first set takes the edit lock, clearing it releases the lock.
    explorer_.SetClassModified(cls, flag);
}

// ---- Save --------------------------------------------------------------------------------------

void TClassCommands::WriteClass(TCacheClass& cls) {
    host_.ShowProgress();
    // Its destructor takes the progress display down on a normal return and also when the save
    // throws.
    struct Gauge {
        TClassEditorHost& host;
        ~Gauge() { host.HideProgress(); }
    } gauge{host_};
    if (cls.IsForm) {
        // Writes the fields the form save leaves out too, and releases the class's own lock.
        classmodel::TClassServer(host_.Server(), cls).SaveForm();
    } else {
        // If this throws, the unlock below is skipped and the class keeps its edit lock, so the
        // user can correct it and save again.
        classmodel::TClassServer(host_.Server(), cls).Save();
        explorer_.LifeCycle().UnlockDocument(cls.Name, TDocumentType::Class);
    }
}

// Returns true once the class is written. False means that nothing was changed, that the check of
// the event handlers failed or that the PreSave event refused; an unknown or a modified system
// class throws. The modified test comes first, so an unmodified system class gives false and no
// error.
bool TClassCommands::SaveClass(const std::string& className, bool withDesign) {
    TCacheClass* cls = explorer_.FindRegisteredClass(className);
    if (!cls)
        throw ETarvelUserError(Format(text::kClassNotFound, {className}));
    if (!cls->Modified)
        return false;
    if (cls->System)
        throw ETarvelUserError(text::kCantSaveSystemClasses);
    // The design is read from the server before the save is announced.
    explorer_.LifeCycle().RestoreLostLink(cls->Name, TDocumentType::Class);
    TClassDesigner& designer = explorer_.Designer();
    const bool design = withDesign && cls->HasDesign;
    if (design) {
        // The surface shows the current class: the class to save becomes it.
        if (host_.CurrentClassName() != cls->Name)
            if (TClassTreeNode* node = explorer_.ClassNode(cls->Name))
                explorer_.SetCurrentClassNode(node);
        // Tested again because the class may have no tree node to become current through. The
        // design steps are then skipped, and the class is still written.
        if (host_.CurrentClassName() == cls->Name) {
            // Edits on the surface not yet in the class must not be lost by reloading it.
            if (designer.DesignModified())
                designer.SaveDesignToClass();
            designer.LoadClassDesign();
            // Leaving here writes nothing: the class stays modified and keeps its lock.
            if (!cls->Design.empty() && !designer.CheckEventHandlersBeforeSave())
                return false;
            designer.SaveDesignToClass();
        }
    }
    if (!explorer_.LifeCycle().DocumentEvent(TDocumentEvent::PreSave, cls->Name, TDocumentType::Class))
        return false;
    host_.SetStatusPanelText(TStatusField::Text, text::kRemovingPreviousDefinition);
    // Has to come before WriteClass so that the generated members are part of what is written.
    if (design && cls->IsForm)
        designer.GenerateFormMembers(*cls, false);
    WriteClass(*cls);
    // The save clears the modified mark itself, without going through SetClassModified, so the
    // icon has to be set back here.
    if (TClassTreeNode* node = explorer_.ClassNode(cls->Name))
        explorer_.ClassTree().SetImages(node, imgClass, imgClass, imgClass);
    explorer_.LifeCycle().DocumentSaved(cls->Name, TDocumentType::Class);
    return true;
}

void TClassCommands::tbSaveClick() {
    const std::string current = host_.CurrentClassName();
    if (current.empty())
        return;
    TClassTreeNode* selected = explorer_.ClassTree().Selected();
    // Edits still on the page are moved into the class first. Otherwise they would be missing from
    // the save, and a class changed on the page alone could still count as unmodified.
    if (explorer_.Pages().PageModified())
        explorer_.ApplyNodePage(selected);
    TWaitCursor wait(host_);
    // Held until the tree update has ended, so the tree is usable again when the error is
    // reported. After an error the pages are not refreshed.
    std::exception_ptr error;
    {
        TTreeUpdate update(explorer_.ClassTree());
        try {
            SaveClass(current, true);
            host_.SetStatusPanelText(TStatusField::Text, text::kReady);
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
    explorer_.ClassTreeChange(explorer_.ClassTree().Selected());
}

void TClassCommands::tbSaveAllClick() {
    TClassTreeNode* remembered = explorer_.ClassTree().Selected();
    // The name is copied now because the saves may replace the node that leads to it.
    const std::string rememberedClass = [&] {
        const TCacheClass* cls = remembered ? NodeClass(remembered->Data()) : nullptr;
        return cls ? cls->Name : std::string();
    }();
    if (explorer_.Pages().PageModified())
        explorer_.ApplyNodePage(remembered);
    std::exception_ptr error;
    try {
        Window().SaveAllDocuments();
        // Names are gathered before the first save, so the loop that saves does not walk the class
        // list while saving may change it. Modified classes without a tree node are left out.
        std::vector<std::string> names;
        for (const auto& cls : explorer_.Classes().ClassList)
            if (!cls->System && cls->Modified && explorer_.ClassNode(cls->Name))
                names.push_back(cls->Name);
        for (const std::string& name : names) {
            explorer_.SetCurrentClassNode(explorer_.ClassNode(name));
            // The first error ends the loop; the classes after it stay modified and can be saved
            // by running the command again.
            SaveClass(name, true);
        }
    } catch (...) {
        error = std::current_exception();
    }
    // The saves may have rebuilt nodes: the remembered one is found again by its class.
    if (host_.LeftPageShown() == TLeftPage::Classes)
        explorer_.ClassTreeChange(explorer_.ClassTree().Selected());
    // Without a node for its class, the remembered pointer can no longer be relied on, so no
    // selection is restored.
    if (!rememberedClass.empty() && !explorer_.ClassNode(rememberedClass))
        remembered = nullptr;
    if (remembered)
        explorer_.SelectNode(remembered);
    if (error)
        std::rethrow_exception(error);
}

// Just collects the answers; no class is saved or unlocked here. Cancelling at the third of three
// changed classes therefore leaves the first two as they were, with their answers dropped.
// CarryOutClose acts on the list once every question has been answered.
bool TClassCommands::AskToClose() {
    answers_.clear();
    for (const auto& cls : explorer_.Classes().ClassList) {
        if (!cls->Modified)
            continue;
        const TModalResult answer =
            host_.Dialogs().MessageDlg(Format(text::kClassChangedQuestion, {cls->Name}),
                                       TMsgDlgType::mtInformation, mbYes | mbNo | mbCancel, std::string());
        if (answer == TModalResult::mrCancel) {
            answers_.clear();
            return false;
        }
        answers_.emplace_back(cls->Name, answer);
    }
    return true;
}

void TClassCommands::CarryOutClose() {
    // Taken out of the member first, so a save that throws leaves no old answers behind for a
    // later call.
    const auto answers = std::move(answers_);
    answers_.clear();
    for (const auto& [name, answer] : answers) {
        // Looked up again by name because time may have passed since the question: a class closed
        // or saved in between is skipped.
        TCacheClass* cls = explorer_.FindRegisteredClass(name);
        if (!cls || !cls->Modified)
            continue;
        if (answer == TModalResult::mrYes) {
            SaveClass(name, true);
        } else {
            // Answering No clears the mark, which gives the edit lock back to the server.
            SetClassModified(*cls, false);
        }
    }
}

// Asking and acting in one go, for callers that need no step in between. False means the user
// cancelled; an error from a save passes through to the caller.
bool TClassCommands::QuerySaveChangedClasses() {
    if (!AskToClose())
        return false;
    CarryOutClose();
    return true;
}

// ---- Refresh -----------------------------------------------------------------------------------

void TClassCommands::miRefreshClassClick() {
    TClassTreeNode* classNode = explorer_.CurrentClassNode();
    TCacheClass* cls = classNode ? NodeClass(classNode->Data()) : nullptr;
    if (!cls)
        return;
    // Applied before Modified is read, so edits still on the page also lead to the question below.
    if (explorer_.Pages().PageModified())
        explorer_.ApplyNodePage(explorer_.PageNode());
    const std::string name = cls->Name;
    if (!cls->System && cls->Modified) {
        const TModalResult answer =
            host_.Dialogs().MessageDlg(Format(text::kClassChangedQuestion, {name}),
                                       TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, std::string());
        if (answer == TModalResult::mrCancel)
            return;
        if (answer == TModalResult::mrYes) {
            SaveClass(name, true);
        } else {
            if (host_.CurrentClassName().empty())
                throw ETarvelUserError(Format(text::kNoObjectForLock, {name}));
        }
    }
    // After a save the mark is already clear and this does nothing; after No it releases the lock
    // before the reload throws the edits away.
    SetClassModified(*cls, false);
    explorer_.ReloadClassNode(classNode);
}

// ---- Server ------------------------------------------------------------------------------------

bool TClassCommands::ServerClassExists(const std::string& className) {
    // Asks for the compiled class, so a class that is defined but not compiled gives false.
    // ServerClassDefinitionExists is the test for the definition.
    return host_.Server().GetValue(Format(kExistsExpr, {Normalized(kCompiledClassClass),
                                                        ServerValueLiteral(Normalized(className))})) == "1";
}

bool TClassCommands::ServerClassDefinitionExists(const std::string& className) {
    return ServerClassDefined(host_.Server(), className, host_.ServerMajorVersion());
}

// A false result comes with a text in error. Just the save's exceptions are turned into that text;
// those from loading the source, closing the old target or creating the copy go on to the caller.
bool TClassCommands::CopyClass(const std::string& source, const std::string& target, std::string& error) {
    error.clear();
    const std::string from = Normalized(source);
    const std::string to = Normalized(target);
    TCacheClass* src = explorer_.FindRegisteredClass(from);
    // A copy onto itself would write nothing new and, deleting first, lose the class.
    if (!src || from == to) {
        error = text::kErrorSavingClass;
        return false;
    }
    // A source loaded in part would give a partial copy, and saving that over an existing target
    // would remove the rest there.
    if (!src->FullyLoaded)
        explorer_.LoadClass(from, false);
    // An existing target is written over in place: the save removes what the copy lacks.
    if (explorer_.FindRegisteredClass(to))
        explorer_.CloseClass(to);
    // Created without super classes, so CreateClass derives no flags and adds no design property;
    // the contents come from Assign.
    TClassTreeNode* node = CreateClass(to, std::string(), false);
    TCacheClass* copy = NodeClass(node->Data());
    copy->Assign(*src);
    // Comes after Assign, so the copy ends up with the target name whatever Assign carries over
    // from the source.
    copy->SetClassName(to);
    // A fresh class: not compiled, and its lock is taken when it is marked modified below.
    copy->Modified = false;
    copy->Compiled = false;
    if (explorer_.Classes().IsFormClassName(from)) {
        explorer_.Classes().AddFormClassName(to);
        copy->HasDesign = true;
    }
    copy->IsForm = src->IsForm;
    copy->IsWebForm = src->IsWebForm;
    SetClassModified(*copy, true);
    bool saved = false;
    try {
        // If the edit lock was refused just above, the copy is still unmodified and this returns
        // false without writing. No exception sets a text then, so the general one below is used.
        saved = SaveClass(to, true);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Done after a failed save too, because the node was built while the class was still empty and
    // has to show the copied members.
    if (TClassTreeNode* n = explorer_.ClassNode(to))
        explorer_.RebuildClassNode(n);
    if (!saved && error.empty())
        error = text::kErrorSavingClass;
    return saved;
}

// ---- New ---------------------------------------------------------------------------------------

TClassTreeNode* TClassCommands::CreateClass(const std::string& name, const std::string& super, bool noSort) {
    // Checked before anything is added, so a duplicate leaves the list and tree untouched. The
    // name is used as given: callers normalize it first.
    if (explorer_.FindRegisteredClass(name))
        throw ETarvelUserError(text::kClassAlreadyExists);
    auto model = explorer_.NewClassModel(name);
    // The new class starts in the model, so there is nothing on the server left to load for it.
    model->FullyLoaded = true;
    model->Super = super;
    TCacheClass& cls = explorer_.AddClassToModel(std::move(model));
    // The first registered parent that is persistent or serial decides, in the order of the list.
    // For "A,B" with A neither and B persistent, the class becomes persistent. Parents that are
    // not registered are passed over without an error.
    for (const std::string& entry : SuperEntries(super)) {
        TCacheClass* parent = explorer_.FindRegisteredClass(Normalized(entry));
        if (!parent)
            continue;
        if (!parent->FullyLoaded)
            explorer_.LoadClass(parent->Name, false);
        if (parent->Persistent) {
            cls.Persistent = true;
            break;
        }
        if (parent->Serial) {
            cls.Serial = true;
            break;
        }
    }
    // Compares the whole list, so the property is added when the form base class is the single
    // super class, spelled in its normalized form.
    if (super == Normalized(text::kFormBaseClass))
        explorer_.Designer().AddDesignVersionProperty(cls);
    TClassTreeNode* node = explorer_.AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {});
    explorer_.RebuildClassNode(node);
    if (!noSort)
        explorer_.ClassTree().SortTreeView();
    return node;
}

void TClassCommands::miNewClassClick() {
    std::string typedName;
    std::string super;
    if (Window().NewClassDialog(typedName, super) != TModalResult::mrOk)
        return;
    const std::string name = Normalized(std::string(Trim(typedName)));
    // The class is created before its parents are checked, so the loop below has to take it out
    // again when one of them is missing.
    TClassTreeNode* node = CreateClass(name, super, false);
    TCacheClass* cls = NodeClass(node->Data());
    const std::string formBase = Normalized(text::kFormBaseClass);
    const std::vector<std::string> entries = SuperEntries(super);
    // Parents are checked and loaded in a pass of their own, before any design or flag is copied
    // from them in the next loop.
    for (const std::string& entry : entries) {
        const std::string parent = Normalized(entry);
        bool found = false;
        try {
            found = explorer_.FindClass(parent) != nullptr;
        } catch (const ECacheObjectError&) {
            // A server object error counts as "not found" and leads to the message below; other
            // exceptions pass through.
            found = false;
        }
        if (!found) {
            if (parent == formBase)
                ShowMessage(text::kControlsLibraryMissing);
            ShowMessage(Format(text::kSuperClassNotFound, {entry}));
            // Never stored and never locked: it only leaves the model.
            cls->Modified = false;
            explorer_.RemoveClassFromModel(*cls);
            return;
        }
        explorer_.LoadClass(parent, false);
    }
    for (const std::string& entry : entries) {
        const std::string parentName = Normalized(entry);
        TCacheClass* parent = explorer_.FindRegisteredClass(parentName);
        const bool parentNode = explorer_.ClassNode(parentName) != nullptr;
        const bool formClass = explorer_.Classes().IsFormClassName(parentName);
        // The form base class is excluded: its children start without a copied design, while
        // children of other forms take over their parent's.
        if (parentName != formBase && formClass && parentNode && parent) {
            // The new class starts with the parent form's design.
            cls->Design = parent->Design;
        }
        if (formClass || parentName == formBase) {
            explorer_.Classes().AddFormClassName(cls->Name);
            cls->HasDesign = true;
            // Saved as a form class with its generated members from the first save on.
            cls->IsForm = true;
        }
        if (parentNode && parent) {
            cls->Persistent = parent->Persistent;
            cls->Serial = parent->Serial;
        }
    }
    // Searches the text as entered, after the loop, so naming the serial base class directly sets
    // the flag even when that parent has no tree node. The persistent base class is handled the
    // same way at the end.
    if (super.find(Normalized(text::kSerialObjectClass)) != std::string::npos)
        cls->Serial = true;
    cls->FullyLoaded = true;
    // Takes the edit lock. Up to the first save the class exists in the model alone.
    SetClassModified(*cls, true);
    explorer_.SelectNode(explorer_.ClassNode(cls->Name));
    if (host_.ServerMajorVersion() >= 4)
        host_.AddClassFilterHistory(Format(text::kPackageFilter, {TClassList::ClassPackageName(cls->Name)}));
    if (host_.GetServerVersionNumber() >= 4.2) {
        cls->TimeChanged = DateTimeToHorolog(NowDateTime());
        // Copied rather than read from the clock again, so both stamps are equal for a new class.
        cls->TimeCreated = cls->TimeChanged;
    }
    if (super.find(Normalized(text::kPersistentClass)) != std::string::npos)
        cls->Persistent = true;
}

void TClassCommands::NewMember(TClassNodeKind kind) {
    const std::string current = host_.CurrentClassName();
    if (current.empty() || !explorer_.ClassTree().Selected())
        return;
    TCacheClass* cls = explorer_.FindRegisteredClass(current);
    if (!cls)
        return;
    // Cannot be null here, since the current class was found just above. The new member is
    // selected before the class is marked modified.
    TClassTreeNode* node = pmiNewClick(kind);
    explorer_.SelectNode(node);
    SetClassModified(*cls, true);
}

TClassTreeNode* TClassCommands::pmiNewClick(TClassNodeKind kind) {
    // Returns null when no class is current. It adds the member without marking the class
    // modified; NewMember does that for the menu commands.
    TCacheClass* cls = explorer_.FindRegisteredClass(host_.CurrentClassName());
    if (!cls)
        return nullptr;
    TClassTreeNode* node = nullptr;
    switch (kind) {
    case TClassNodeKind::Property:
        node = explorer_.AddProperty(*cls, std::string(), false);
        NodeProperty(node->Data())->Type = Normalized(text::kStringType);
        break;
    case TClassNodeKind::Method:
        node = explorer_.AddMethod(*cls, std::string(), false);
        break;
    case TClassNodeKind::Parameter:
        node = explorer_.AddParameter(*cls, std::string(), false);
        break;
    // Kinds other than property, method and parameter end up as a query, so callers should pass
    // member kinds.
    default:
        node = explorer_.AddQuery(*cls, std::string(), false);
        NodeQuery(node->Data())->Type = Normalized(text::kSQLQueryType);
        break;
    }
    return node;
}

void TClassCommands::mmiNewIndexClick() {
    if (TClassTreeNode* node = explorer_.CurrentClassNode())
        explorer_.SelectNode(node);
}

// ---- Member list pages -------------------------------------------------------------------------

bool TClassCommands::pmiDeleteClick(TClassNodeKind kind, const std::vector<std::string>& names) {
    // One question covers the whole selection; an empty selection is not asked about.
    if (names.empty() || !AskYesNo(text::kRemoveSelectedItems))
        return false;
    const std::string current = host_.CurrentClassName();
    TTreeUpdate update(explorer_.ClassTree());
    for (const std::string& name : names) {
        // Looked up again for each name, so no class pointer is kept across a deletion.
        const TCacheClass* cls = explorer_.FindRegisteredClass(current);
        if (!cls || cls->System)
            break;
        if (TClassTreeNode* node = explorer_.FindClassTreeNode(kind, current, nullptr, name))
            DeleteMember(node);
    }
    // Means the user agreed, not that something was deleted: names without a node are skipped.
    return true;
}

void TClassCommands::PropsViewEdited(TClassNodeKind kind, const std::string& oldName,
                                     const std::string& newName) {
    if (newName == oldName)
        return;
    const std::string current = host_.CurrentClassName();
    TCacheClass* cls = explorer_.FindRegisteredClass(current);
    if (!cls)
        return;
    // Checked before anything is changed, so a clash leaves the member with its old name.
    if (explorer_.FindClassTreeNode(kind, current, nullptr, newName))
        throw ETarvelUserError(text::kItemNameExists);
    TClassTreeNode* node = explorer_.FindClassTreeNode(kind, current, nullptr, oldName);
    if (!node || !node->Data())
        return;
    SetNodeName(*node->Data(), newName);
    SetClassModified(*cls, true);
    explorer_.ClassTree().SetText(node, newName);
    // The rename is already in the class and the tree; a mark left standing would make a later
    // command apply the page again.
    explorer_.Pages().ClearPageModified();
}

// ---- Delete ------------------------------------------------------------------------------------

bool TClassCommands::DeleteOnDesign() {
    // On the design page the command belongs to the designer, even if nothing is selected there.
    // Returning true keeps tbDeleteClick from going on to the tree node.
    if (host_.EditorPageShown() != TEditorPage::Design)
        return false;
    explorer_.Designer().DeleteSelection();
    return true;
}

void TClassCommands::tbDeleteClick() {
    if (DeleteOnDesign())
        return;
    TClassTreeNode* node = explorer_.ClassTree().Selected();
    if (!node || !node->Data())
        return;
    const TClassNodeKind kind = NodeKind(node);
    const TCacheClass* current = explorer_.FindRegisteredClass(host_.CurrentClassName());
    // Members of a system class and inherited members are refused without a message.
    if ((current && current->System) || node->Data()->Inherited)
        return;
    if (kind != TClassNodeKind::Class && !IsMemberKind(kind))
        return;
    if (AskYesNo(Format(DeleteQuestion(kind), {node->Text()})))
        DeleteMember(node);
}

// False means that the edit lock was refused and the server was not asked to delete. Other
// failures throw after the lock is given back. The model and the tree are left to the caller.
bool TClassCommands::DeleteClassOnServer(TCacheClass& cls) {
    TDocumentLifeCycle& lifeCycle = explorer_.LifeCycle();
    // A modified class already holds this session's lock.
    if (!cls.Modified && !lifeCycle.LockDocument(cls.Name, TDocumentType::Class))
        return false;
    try {
        classmodel::TClassServer(host_.Server(), cls).DeleteClass(true);
    } catch (...) {
        // The lock goes on every path; the delete's error is the one reported.
        try {
            lifeCycle.UnlockDocument(cls.Name, TDocumentType::Class);
        } catch (...) {
        }
        throw;
    }
    lifeCycle.UnlockDocument(cls.Name, TDocumentType::Class);
    // Released: freeing the model must not release it again.
    cls.Modified = false;
    return true;
}

bool TClassCommands::DeleteMember(TClassTreeNode* node) {
    TCacheClass* cls = node ? NodeClass(node->Data()) : nullptr;
    if (!cls)
        return false;
    const TClassNodeKind kind = NodeKind(node);
    // Copied because the node is gone from the tree before the name is used to delete the member.
    const std::string name = node->Text();
    // The selection moves on as the tree control moves it, with the pages of the node it lands on.
    TClassTreeNode* const nextSelected = explorer_.ClassTree().SelectionAfterDeleting(node);
    if (kind == TClassNodeKind::Class) {
        if (!DeleteClassOnServer(*cls)) {
            ShowMessage(Format(text::kClassEditedByOther, {cls->Name}));
            return false;
        }
        explorer_.RemoveClassFromModel(*cls);
        host_.SetStatusPanelText(TStatusField::Text, text::kReady);
        // Emptied so that no deleted class stays current, even when there is no node left to
        // select.
        host_.SetCurrentClassName(std::string());
        if (nextSelected)
            explorer_.SelectNode(nextSelected);
        return true;
    }
    TClassDesigner& designer = explorer_.Designer();
    switch (kind) {
    case TClassNodeKind::Property:
        // Recorded while the member still exists, so that Undo can bring it back. The other member
        // kinds do the same.
        if (TCacheProperty* p = NodeProperty(node->Data()))
            cls->Undo.Push(TUndoAction::uaDeleted, *p);
        // The designer holds the current class, so a control is removed just when the property
        // belongs to that class. The design is then stored back, so the class does not keep the
        // deleted control.
        if (cls->HasDesign && cls->Name == host_.CurrentClassName()) {
            designer.DeleteControl(name);
            designer.SaveDesignToClass();
        }
        // The node goes before the member because its data leads to that member; the cases below
        // keep the same order.
        explorer_.ClassTree().Delete(node);
        cls->DeleteProperty(name);
        break;
    case TClassNodeKind::Method:
        if (TCacheMethod* m = NodeMethod(node->Data()))
            cls->Undo.Push(TUndoAction::uaDeleted, *m);
        // Has to run while the node exists, because the bookmarks are found through it.
        explorer_.Bookmarks().DropClassBookmarks(node);
        explorer_.ClassTree().Delete(node);
        cls->DeleteMethod(name);
        break;
    case TClassNodeKind::Parameter:
        if (TCacheParameter* p = NodeParameter(node->Data()))
            cls->Undo.Push(TUndoAction::uaDeleted, *p);
        explorer_.ClassTree().Delete(node);
        cls->DeleteParameter(name);
        break;
    case TClassNodeKind::Query:
        if (TCacheQuery* q = NodeQuery(node->Data()))
            cls->Undo.Push(TUndoAction::uaDeleted, *q);
        explorer_.ClassTree().Delete(node);
        cls->DeleteQuery(name);
        break;
    default:
        // Leaves without marking the class modified, as nothing was removed.
        return false;
    }
    SetClassModified(*cls, true);
    // The page may hold edits of the deleted member; dropping the mark keeps them from being
    // applied when the selection moves on.
    explorer_.Pages().ClearPageModified();
    if (nextSelected)
        explorer_.SelectNode(nextSelected);
    return true;
}

void TClassCommands::mmiDeleteClassesClick() {
    std::string fileName;
    // Suggests the current class as the file name, but just while the class tree is the page
    // shown.
    if (host_.LeftPageShown() == TLeftPage::Classes)
        if (TClassTreeNode* node = explorer_.CurrentClassNode())
            fileName = node->Text() + text::kClassFileExtension;
    TClassCommandsWindow& window = Window();
    const auto chosen = window.OpenServerFiles(text::kDeleteClassesCaption, text::kDeleteClassesOkCaption,
                                               text::kClassDefinitionsFilter, fileName);
    if (!chosen)
        return;
    TWaitCursor wait(host_);
    window.ClearMessages();
    bool yesToAll = false;
    for (const std::string& chosenName : *chosen) {
        const std::string name = Normalized(ClassOfFileName(chosenName));
        // Yes covers one class, while mrOk is the "Yes to All" button and ends the questions. With
        // three names answered Yes, then Yes to All, the third is deleted without being asked
        // about. Cancel stops the loop but does not bring back classes already deleted.
        if (!yesToAll) {
            const TModalResult answer = window.OverwritePrompt(Format(text::kDeleteClassQuestion, {name}));
            if (answer == TModalResult::mrCancel)
                break;
            if (answer == TModalResult::mrNo)
                continue;
            yesToAll = answer == TModalResult::mrOk;
        }
        // A name without a definition on the server is passed over without a message, after the
        // question has been answered.
        if (!ServerClassDefinitionExists(name))
            continue;
        TCacheClass* loaded = explorer_.FindRegisteredClass(name);
        // A modified class already holds this session's lock, so it is not locked a second time.
        const bool ownLock = loaded && loaded->Modified;
        TDocumentLifeCycle& lifeCycle = explorer_.LifeCycle();
        // A refused lock is noted in the message list and the loop goes on, so one class in use
        // does not hold up the others.
        if (!ownLock && !lifeCycle.LockDocument(name, TDocumentType::Class)) {
            window.AddMessage(Format(text::kClassEditedByOther, {name}));
            continue;
        }
        // The name goes in as a server literal, so quotes within it cannot end the argument early.
        host_.Server().ExecuteTerminal(Format("d Delete^%%apiOBJ(%s)", {ServerValueLiteral(name)}));
        lifeCycle.UnlockDocument(name, TDocumentType::Class);
        if (loaded)
            loaded->Modified = false;
        explorer_.CloseClass(name);
    }
    window.SelectLastMessage();
}

// ---- Undo --------------------------------------------------------------------------------------

void TClassCommands::miUndoClick() {
    // The designer has an undo of its own; the class's entries are left alone while the design
    // page is shown.
    if (host_.EditorPageShown() == TEditorPage::Design) {
        explorer_.Designer().Undo();
        return;
    }
    TClassTreeNode* classNode = explorer_.CurrentClassNode();
    TCacheClass* cls = classNode ? NodeClass(classNode->Data()) : nullptr;
    if (!cls || !cls->Undo.CanUndo())
        return;
    TClassTreeNode* selected = explorer_.ClassTree().Selected();
    // The entry's kind and name are read before Undo runs, because they describe the change about
    // to be taken back. With three entries the newest is at index 2.
    const int newest = cls->Undo.Count() - 1;
    const TUndoKind kind = cls->Undo.Entry(newest).Kind;
    const std::string name = cls->Undo.GetEntryName(newest);
    // Decided before the undo as well, since updating the nodes below may replace or remove the
    // selected one.
    const bool concernsSelected =
        selected && KindNumber(NodeKind(selected)) == static_cast<int>(kind) && name == selected->Text();
    cls->Undo.Undo();
    // A member's entry touches that member alone; the two enumerations number member kinds alike.
    static_assert(static_cast<int>(TUndoKind::ukProperty) == KindNumber(TClassNodeKind::Property) &&
                  static_cast<int>(TUndoKind::ukQuery) == KindNumber(TClassNodeKind::Query));
    // A header entry may change more than one member, so the whole node is compared with the
    // class; a member's entry needs just its own node updated.
    if (kind == TUndoKind::ukHeader)
        explorer_.SyncClassNodeMembers(classNode);
    else
        explorer_.SyncClassNodeMember(classNode, static_cast<TClassNodeKind>(kind), name);
    // The selection is read again because the earlier pointer may be gone after the update.
    if (concernsSelected && explorer_.ClassTree().Selected())
        explorer_.ShowNodePage(explorer_.ClassTree().Selected());
}

// ---- Reloading a class (the explorer's part of Refresh) ----------------------------------------

void TClassExplorer::ReloadClassNode(TClassTreeNode* classNode) {
    TCacheClass* cls = classNode ? NodeClass(classNode->Data()) : nullptr;
    if (!cls)
        return;
    // Copied because Clear empties the class, and the name is needed for loading and for finding
    // the node again.
    const std::string name = cls->Name;
    std::exception_ptr error;
    treeUpdating_ = true;
    try {
        cls->Clear();
        cls->FullyLoaded = false;
        LoadClass(name, false);
    } catch (...) {
        error = std::current_exception();
    }
    // Found by name, since the reload may have replaced the node passed in. This runs after a
    // failed load too, so the selection and the flag are put right before the error is raised.
    TClassTreeNode* node = ClassNode(name);
    if (node)
        tree_.SetSelected(node);
    treeUpdating_ = false;
    if (error)
        std::rethrow_exception(error);
    if (!node)
        return;
    // Called directly now that treeUpdating_ is down, so the pages follow the selection made
    // during the reload.
    ClassTreeChange(node);
    const TLeftPage left = host_.LeftPageShown();
    if (left == TLeftPage::Classes || left == TLeftPage::ObjectInspector) {
        // The class is taken up again as if newly chosen, its design with it.
        host_.SetCurrentClassName(std::string());
        SetCurrentClassNode(node);
        // The page index is one less than the kind's number.
        ShowKindPages(KindNumber(TClassNodeKind::Class) - 1);
        ShowNodePage(node);
        // Needs the previous page node, so pageNode_ is replaced after this call.
        SelectSubPageOfKind(pageNode_, node);
        pageNode_ = node;
    }
}

} // namespace fenrik
