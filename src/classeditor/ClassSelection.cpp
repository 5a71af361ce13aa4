// Registering the start class, loading a class when its node is selected or expanded, and what a
// change of the selected node does to the editor pages and the commands.

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/ClassServer.h"
#include "classmodel/FormClassTest.h"
#include "frame/FrameStrings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/Settings.h"

namespace fenrik {

namespace {

// The entries of a comma-separated super class list.
std::vector<std::string> SuperClasses(const std::string& super) {
    // Entries come in list order just as GetPiece gives them. LoadClass resolves each one and
    // IsFormClassForRun normalizes it before use.
    const TCachePiece pieces(super, ',');
    std::vector<std::string> entries;
    for (int i = 0; i < pieces.Count(); ++i)
        entries.push_back(pieces.GetPiece(i));
    return entries;
}

} // namespace

// Only the argument is lowered, so the two constants must be lower case themselves to match. Any
// other language gives Keep.
TMethodHighlighter HighlighterForLanguage(const std::string& language) {
    const std::string lower = Lower(language);
    if (lower == text::kLanguageBasic)
        return TMethodHighlighter::Basic;
    if (lower == text::kLanguageCache)
        return TMethodHighlighter::Cache;
    return TMethodHighlighter::Keep;
}

// An error while building is held in error until the tree is sorted, the first node selected and
// the start-up answer dropped. It is thrown again last, so the caller hears of the failure but the
// nodes made before it are still in order and usable.
void TClassExplorer::InitClassModel() {
    TWaitCursor wait(host_);
    classes_.SetServerMajorVersion(host_.ServerMajorVersion());
    std::exception_ptr error;
    {
        TTreeUpdate update(tree_);
        try {
            ClearClassModel();
            Pages().ClassModelCleared();
            // It may point to a node of the former tree, so it must not outlast the clearing.
            loadFailedNode_ = nullptr;
            const std::string start = host_.StartClassName();
            // Reset before anything is sent, so that an error from the test leaves no answers of
            // an earlier start class behind.
            startKind_ = {};
            TFormClassTest test(host_.Server());
            test.Send(start, text::kWebFormBaseClass);
            // A form class is not asked the second question.
            startKind_ = {test.FormAnswer(), {}};
            if (!TFormClassTest::IsYes(startKind_.FormAnswer))
                startKind_.WebFormAnswer = test.WebFormAnswer();
            const bool form = TFormClassTest::IsYes(startKind_.FormAnswer) ||
                              TFormClassTest::IsYes(startKind_.WebFormAnswer);
            if (form) {
                // Registered under the name the class list looks it up by.
                auto cls = NewClassModel(NormalizeClassName(start, classes_.ServerMajorVersion()));
                cls->Super = text::kFormBaseClass;
                cls->System = false;
                cls->HasDesign = true;
                // Its load right below has the form question answered already.
                if (cls->Name == start)
                    cls->KnownFormAnswer = startKind_.FormAnswer;
                // The name has to be read before the next line moves cls away. LoadClass looks it
                // up in this list to decide on HasDesign.
                classes_.AddFormClassName(cls->Name);
                AddClassToModel(std::move(cls));
            }
            BuildClassTree();
        } catch (...) {
            error = std::current_exception();
        }
        tree_.SortTreeView();
    }
    // Selecting waits for the sort, so that the first node is the top one of the final order, and
    // for the end of the update scope, since ClassTreeChange returns at once while treeUpdating_
    // is set.
    if (TClassTreeNode* first = tree_.First())
        SelectNode(first);
    // An answer of start-up is not taken by a load later on.
    if (TCacheClass* cls =
            classes_.FindClass(NormalizeClassName(host_.StartClassName(), classes_.ServerMajorVersion())))
        cls->KnownFormAnswer.reset();
    if (error)
        std::rethrow_exception(error);
}

// Finds or registers the class, asks PreRead, reads it from the server and lets AfterLoad bring
// the tree and the lock up to date. A fully loaded class returns early even with withSupers, so
// its super classes are not visited then. A name that is no class name is passed over silently.
void TClassExplorer::LoadClass(const std::string& name, bool withSupers) {
    const int major = classes_.ServerMajorVersion();
    std::string normal = NormalizeClassName(name, major);
    // The test is made on the normalized name, and the replacement is normalized again for the
    // same server version, so the lookup below gets one form of the name.
    if (normal == text::kRetiredStringClass)
        normal = NormalizeClassName(text::kStringClass, major);
    TCacheClass* cls = classes_.FindClass(normal);
    bool onDemand = false;
    if (!cls) {
        // A class that is needed but not registered yet is registered now, when it can be.
        if (!IsClassName(normal))
            return;
        cls = &AddClassToModel(NewClassModel(normal));
        onDemand = true;
    }
    if (cls->FullyLoaded)
        return;
    // PreRead can refuse the load. A class registered just for this call is then taken out again,
    // so no unloaded entry stays in the model.
    if (!LifeCycle().DocumentEvent(TDocumentEvent::PreRead, cls->Name, TDocumentType::Class)) {
        if (onDemand)
            classes_.RemoveClass(*cls);
        return;
    }
    {
        host_.ShowProgress();
        // The destructor ends the progress display on the normal way out, on the return in the
        // handler and on an error passed on. The scope closes before the super classes are loaded,
        // so each of them shows its own progress.
        struct Done {
            TClassEditorHost& host;
            ~Done() {
                host.HideProgress();
                host.SetStatusPanelText(TStatusField::Text, text::kReady);
            }
        } done{host_};
        // The form base class itself gets no design here, even when its name is in the form class
        // list.
        if (cls->Name != NormalizeClassName(text::kFormBaseClass, major) &&
            classes_.IsFormClassName(cls->Name))
            cls->HasDesign = true;
        try {
            classmodel::TClassServer(host_.Server(), *cls).Load(false);
        } catch (const ECacheObjectError&) {
            // The server has no such class: a class registered for this load goes again.
            if (onDemand) {
                classes_.RemoveClass(*cls);
                return;
            }
            // A class that was registered before stays registered, and the caller gets the error;
            // ClassTreeChange shows it and hides the pages.
            throw;
        }
    }
    // Each entry is resolved against this class and loaded with its own super classes in turn.
    // Since cls is used again afterwards, registering more classes must not move the existing
    // records.
    if (withSupers)
        for (const std::string& entry : SuperClasses(cls->Super))
            LoadClass(ResolveClassName(cls->Name, entry), true);
    // A node is withheld only when both flags hold: a class registered by this call under
    // LoadClassBehind gives !(true && true), so false. A class that was already registered may get
    // its node even when loaded behind.
    AfterLoad(*cls, !(onDemand && loadingBehind_));
}

// Loads like LoadClass, but a class that has to be registered for it gets no new tree node.
void TClassExplorer::LoadClassBehind(const std::string& name, bool withSupers) {
    // The outer value is saved before the flag is set and put back on every exit, errors included.
    // A nested call therefore does not end the state of the call around it.
    struct Restore {
        bool& flag;
        bool outer;
        ~Restore() { flag = outer; }
    } restore{loadingBehind_, loadingBehind_};
    loadingBehind_ = true;
    LoadClass(name, withSupers);
}

void TClassExplorer::AfterLoad(TCacheClass& cls, bool addNode) {
    {
        TTreeUpdate update(tree_);
        // An existing node is rebuilt even when addNode is false; the flag decides just about
        // making a new one.
        TClassTreeNode* node = ClassNode(cls.Name);
        if (!node && addNode && IsClassVisible(cls)) {
            // A visible registered class has its node; the selection stays where it is.
            node = AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {});
        }
        if (node) {
            RebuildClassNode(node);
            // The members come in the tree's one order, as after building it.
            tree_.SortTreeView();
        }
    }
    // Also for a class without a node: a mapped class must stay read-only when a refilter shows it.
    LifeCycle().DocumentEvent(TDocumentEvent::PostRead, cls.Name, TDocumentType::Class);
    // Names beginning with '%' are locked too; they are merely spared the message.
    if (LifeCycle().IsDocumentProtected(cls.Name, TDocumentType::Class)) {
        if (cls.Name.empty() || cls.Name[0] != '%')
            ShowMessage(Format(text::kMappedClass, {cls.Name}));
        LifeCycle().MarkObjectLocked(cls.Name, TDocumentType::Class, 1);
    }
}

// Loads the members on the first expansion, without super classes; AfterLoad then rebuilds the
// node. An error is not caught here, unlike in ClassTreeChange, and goes to the caller.
void TClassExplorer::ClassTreeExpanding(TClassTreeNode* node) {
    if (NodeKind(node) != TClassNodeKind::Class)
        return;
    TCacheClass* cls = NodeClass(node->Data());
    if (!cls || cls->FullyLoaded)
        return;
    TWaitCursor wait(host_);
    LoadClass(cls->Name, false);
}

// Returns whether the selection may move to node. Modified edits are applied, dropped or kept by
// refusing the move; a system class and an unmodified page let the move pass without a question.
bool TClassExplorer::ClassTreeChanging(TClassTreeNode* node) {
    if (treeUpdating_ || host_.CurrentClassName().empty())
        return true;
    const TCacheClass* current = classes_.FindClass(host_.CurrentClassName());
    if ((current && current->System) || !Pages().PageModified())
        return true;
    // A page that cannot be applied keeps its node and its edits: the error is shown and the
    // change refused.
    try {
        if (host_.Settings().GetValue(text::kSaveChangesValue).AsBool()) {
            const TModalResult answer =
                host_.Dialogs().MessageDlg(text::kSaveChangesQuestion, TMsgDlgType::mtConfirmation,
                                           mbYes | mbNo | mbCancel, std::string());
            if (answer == TModalResult::mrCancel)
                return false;
            // The edits belong to pageNode_, the node whose page is shown, while node is the one
            // being moved to. Answering No fills the page from the new node without applying them.
            if (answer == TModalResult::mrYes)
                ApplyNodePage(pageNode_);
            else
                ShowNodePage(node);
        } else {
            ApplyNodePage(pageNode_);
        }
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
        return false;
    }
    return true;
}

void TClassExplorer::ApplyNodePage(TClassTreeNode* node) {
    // ClassTreeChange skips its check for a changed document while Busy() holds.
    TBusy busy(*this);
    Pages().ApplyNodePage(node);
}

// Choosing the selected node again refreshes its pages without asking about edits. For another
// node the selection is set before ClassTreeChange runs, and the result is that of Navigate.
bool TClassExplorer::SelectNode(TClassTreeNode* node) {
    if (node && node == tree_.Selected()) {
        ClassTreeChange(node);
        return true;
    }
    return navigation_.Navigate([&] { return ClassTreeChanging(node); },
                                [&] {
                                    tree_.SetSelected(node);
                                    ClassTreeChange(node);
                                });
}

void TClassExplorer::ClassTreeChange(TClassTreeNode* node) {
    if (!node || treeUpdating_)
        return;
    // Remembered because the failure state is cleared at once, while the commands are refreshed
    // only at the end, after the new node is in place.
    const bool wasFailed = loadFailedNode_ != nullptr;
    loadFailedNode_ = nullptr;
    const TClassNodeKind kind = NodeKind(node);
    if (kind == TClassNodeKind::Class) {
        // A node of kind Class must carry its class record, as the pointer is used without a test.
        TCacheClass* cls = NodeClass(node->Data());
        if (cls->FullyLoaded) {
            if (!Busy())
                LifeCycle().CheckDocumentChanged(*cls);
            SetClassPagesVisible(true);
        } else {
            TWaitCursor wait(host_);
            try {
                LoadClass(cls->Name, false);
            } catch (const ECacheObjectError& e) {
                // The class cannot be shown; it can still be deleted.
                ShowErrorMsg(e.what());
                // Returning here leaves pageNode_ and the current class with the former node; only
                // loadFailedNode_ marks the new one.
                SetClassPagesVisible(false);
                loadFailedNode_ = node;
                host_.CommandsChanged();
                return;
            }
            // Done here as well because the call below depends on the left page shown. When both
            // run, the second finds the name already current and does not switch again.
            SetCurrentClassNode(node);
            SetClassPagesVisible(true);
        }
    }
    const TLeftPage left = host_.LeftPageShown();
    if (left == TLeftPage::Classes || left == TLeftPage::ObjectInspector) {
        SetCurrentClassNode(node);
        ShowKindPages(KindNumber(kind) - 1);
        const bool method = kind == TClassNodeKind::Method;
        // Taken before ShowNodePage fills the page and set again after it, so the offset is
        // carried over.
        const int caret = method ? Pages().MethodCaretOffset() : 0;
        ShowNodePage(node);
        if (method) {
            Pages().SetMethodCaretOffset(caret);
            Bookmarks().RestoreClassBookmarks(node);
            if (host_.EditorPageShown() == TEditorPage::MethodCode)
                if (const TCacheMethod* m = NodeMethod(node->Data()))
                    Pages().SetMethodHighlighter(HighlighterForLanguage(m->Language));
        }
    }
    // Must run before pageNode_ is replaced, as it compares the kind of the former node with the
    // new one. The former node is read here, so pageNode_ must be null or still alive.
    SelectSubPageOfKind(pageNode_, node);
    pageNode_ = node;
    if (wasFailed)
        host_.CommandsChanged();
}

void TClassExplorer::SetCurrentClassNode(TClassTreeNode* node) {
    TClassTreeNode* classNode = ClassNodeOf(node);
    TCacheClass* cls = classNode ? NodeClass(classNode->Data()) : nullptr;
    if (!cls)
        return;
    // Stored even when the class stays the same, since a class of the same name may by now have
    // another node.
    currentClassNode_ = classNode;
    if (cls->Name != host_.CurrentClassName()) {
        host_.SetCurrentClassName(cls->Name);
        Pages().UpdateUndoState(&cls->Undo);
        if (cls->Modified)
            tree_.SetImages(classNode, imgModifiedClass, imgModifiedClass, imgModifiedClass);
        if (cls->HasDesign)
            Designer().LoadClassDesign();
    }
    LifeCycle().UpdateLockState();
}

// Looks at the class and its direct super classes only; it does not climb further.
bool TClassExplorer::IsFormClassForRun(const TCacheClass& cls) const {
    // The class itself counts: the start class and new form classes descend from the form base
    // class, which is no designed class of the list.
    if (classes_.IsFormClassName(cls.Name))
        return true;
    for (const std::string& entry : SuperClasses(cls.Super))
        if (classes_.IsFormClassName(NormalizeClassName(entry, classes_.ServerMajorVersion())))
            return true;
    return false;
}

void TClassExplorer::ShowKindPages(int tag) {
    // These tags leave the pages, formClassCurrent_ and the commands as they are.
    if (tag >= 6 && tag <= 9)
        return;
    host_.ShowEditorPagesOfTag(tag);
    host_.SetEditorPageVisible(TEditorPage::Design, true);
    // Stays false for a tag above 100 or without a current class node. It is settled before
    // CommandsChanged below, and SetCurrentClassNode has to come before this method for it to fit
    // the new class.
    formClassCurrent_ = false;
    if (tag <= 100 && currentClassNode_)
        if (const TCacheClass* cls = NodeClass(currentClassNode_->Data()))
            formClassCurrent_ = IsFormClassForRun(*cls);
    host_.SetLeftPageVisible(TLeftPage::ObjectInspector, true);
    host_.UpdateLayout();
    host_.SetEditorPageVisible(TEditorPage::Storage, false);
    Pages().SetClassNameReadOnly(true);
    host_.CommandsChanged();
}

// Moving between two nodes of one kind, say method to method, keeps the sub page the user is on;
// from a property to a method the page of the new kind is activated.
void TClassExplorer::SelectSubPageOfKind(TClassTreeNode* previous, TClassTreeNode* node) {
    if (!previous || !node)
        return;
    const TClassNodeKind kind = NodeKind(node);
    if (NodeKind(previous) == kind)
        return;
    if (kind >= TClassNodeKind::Class && kind <= TClassNodeKind::Query)
        host_.ActivateBasicPage(KindNumber(kind) - 1);
}

void TClassExplorer::SetClassPagesVisible(bool visible) {
    // pagesShown_ is empty until the first call, so that call takes effect with either value.
    // Showing is merely recorded here: the pages themselves come back through ShowKindPages.
    if (pagesShown_ && *pagesShown_ == visible)
        return;
    pagesShown_ = visible;
    if (!visible)
        host_.HideEditorPages();
    host_.CommandsChanged();
}

} // namespace fenrik
