/*
 * Registers two menu commands with the host for as long as the feature object lives and carries
 * them out. New ClassForm asks for a name, checks it against the loaded classes and the server,
 * lets the explorer create the class, and then sets the superclass and first methods from the kind
 * found for the start class. A cancelled or empty prompt, or a creation that yields no class, ends
 * the command early. The wizard command goes straight to the designer's own entry.
 */
#include "designer/FormClassCommands.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classmodel/CacheClass.h"
#include "classmodel/FormClassTest.h"
#include "designer/Strings.h"
#include "frame/CommandRegistry.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "serverlink/DocumentStamps.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"
#include "serverlink/TypeKind.h"

namespace fenrik {

TFormClassCommands::TFormClassCommands(TClassEditorHost& host, TClassExplorer& explorer)
    : host_(host), explorer_(explorer) {
    TCommandRegistry& registry = host_.CommandRegistry();
    registry.SetHandler(TCommandId::NewClassForm, [this] { NewClassForm1Click(); });
    registry.SetHandler(TCommandId::FormWizard, [this] { miFormWizardClick(); });
}

TFormClassCommands::~TFormClassCommands() {
    // The handlers capture this, so they have to be removed before the object is gone; a command
    // arriving later would call into a destroyed object.
    TCommandRegistry& registry = host_.CommandRegistry();
    registry.RemoveHandler(TCommandId::NewClassForm);
    registry.RemoveHandler(TCommandId::FormWizard);
}

std::string CheckNewFormClassName(TClassEditorHost& host, TClassExplorer& explorer,
                                  const std::string& typed) {
    const int major = host.ServerMajorVersion();
    // Normalising comes first, so the grammar check and the lookups see the same spelling that is
    // returned and later created.
    const std::string name = NormalizeClassName(typed, major);
    CheckServerName(TServerName::Class, name);
    // A class only on the server, compiled or not, would be overwritten by the first save.
    if (explorer.Classes().FindClass(name) || ServerClassExists(host.Server(), name, major) ||
        ServerClassDefined(host.Server(), name, major))
        throw ETarvelUserError(text::kClassExists);
    return name;
}

std::string TFormClassCommands::CheckNewClassName(const std::string& typed) {
    return CheckNewFormClassName(host_, explorer_, typed);
}

void TFormClassCommands::NewClassForm1Click() {
    std::string typed;
    if (!host_.Dialogs().InputQuery(text::kNewFormClassCaption, FromQString(UiText(text::kNewClassPrompt)),
                                    typed) ||
        typed.empty())
        return;
    const std::string name = CheckNewClassName(typed);
    const int major = host_.ServerMajorVersion();
    TClassTreeNode* node =
        explorer_.ClassCreation().CreateClass(name, NormalizeClassName(kFormBaseClass, major), false);
    TCacheClass* cls = node ? NodeClass(node->Data()) : nullptr;
    if (!cls)
        return;
    explorer_.Classes().AddFormClassName(name);
    cls->HasDesign = true;

    const TFormTestAnswers& start = explorer_.StartClassKind();
    // Two "0" answers, a start class of neither kind, still give an ordinary form. A web form
    // needs a yes to WebFormAnswer without a yes to FormAnswer, so a yes to both makes an ordinary
    // form.
    const bool form =
        TFormClassTest::IsYes(start.FormAnswer) || (start.FormAnswer == "0" && start.WebFormAnswer == "0");
    const bool web = !TFormClassTest::IsYes(start.FormAnswer) && TFormClassTest::IsYes(start.WebFormAnswer);
    if (form) {
        cls->Super = NormalizeClassName(kFormBaseClass, major);
        cls->IsForm = true;
        explorer_.AddMethod(*cls, text::kOnCreateMethod, false);
        if (TCacheMethod* m = explorer_.FindMethod(*cls, text::kOnCreateMethod)) {
            m->ReturnType = text::kOnCreateReturnType;
            m->HasReturnType = true;
            m->ReturnKind = TypeKindOf(m->ReturnType);
            m->FormalSpec = text::kOnCreateFormalSpec;
            m->Code = {text::kOnCreateCode};
        }
    } else if (web) {
        cls->Super = NormalizeClassName(kWebFormBaseClass, major);
        cls->IsForm = true;
        explorer_.AddMethod(*cls, text::kOnCreateMethod, false);
        if (TCacheMethod* m = explorer_.FindMethod(*cls, text::kWebMainMethod)) {
            m->FormalSpec = text::kWebMainFormalSpec;
            m->Code = {text::kWebMainCode};
            m->ClassMethod = true;
        }
    } else {
        // Answers that fit neither case leave a class without a design, which also keeps the
        // design page from being opened below.
        cls->HasDesign = false;
    }
    explorer_.ClassCreation().SetClassModified(node, true);
    explorer_.SelectNode(node);
    // A new form class opens where it is made: on its design.
    if (cls->HasDesign)
        host_.ShowEditorPage(TEditorPage::Design);
}

void TFormClassCommands::miFormWizardClick() {
    explorer_.Designer().RunFormWizard();
}

} // namespace fenrik
