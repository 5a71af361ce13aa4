// Saving a class in place: the design into its methods, the header, methods and properties
// staged as nodes in a local of the server job and put into ^oddDEF by one last command, members
// the model no longer has removed, and the class's own edit lock released. Every value travels in
// a server variable set with the set request; the commands only name the variables.

#include "classmodel/FormClassSave.h"

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/DictionaryWrite.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"

#include <string>
#include <vector>

namespace fenrik::classmodel {

bool IsResetMethod(std::string_view name) {
    // Methods rewritten from scratch on every save: their old nodes are killed first.
    static constexpr std::string_view resetMethods[] = {"Initialization", "%OnNew", "DesignDefinition",
                                                        "LoadResources"};
    for (std::string_view reset : resetMethods)
        if (name == reset)
            return true;
    return false;
}

bool IsDesignContinuationName(std::string_view name) {
    const std::string_view base = text::kDesignMethodName;
    if (!name.starts_with(base) || name.size() == base.size())
        return false;
    name.remove_prefix(base.size());
    if (name.front() == '0')
        return false;
    for (char c : name)
        if (c < '0' || c > '9')
            return false;
    return true;
}

namespace {

// The server variables that carry the stored values; every command below names them.
constexpr char kClassNameVar[] = "ClassName";
constexpr char kClassDescriptionVar[] = "ClassDescription";
constexpr char kMethodNameVar[] = "MethodName";
constexpr char kPropertyNameVar[] = "PropertyName";
constexpr char kDescriptionVar[] = "Description";
// The class's "%Dictionary.ClassDefinition" object.
constexpr char kDictionaryObject[] = "tt";

// The class's nodes as the save leaves them, built in a local of the server job: a copy of the
// stored methods and properties, then every write of the save. Nothing of the class changes
// until the last command, which saves the class object and puts every node in place at once.
constexpr char kStageCopy[] = " k FormSaveNodes m FormSaveNodes(\"m\")=^oddDEF(ClassName,\"m\"),"
                              "FormSaveNodes(\"a\")=^oddDEF(ClassName,\"a\")";
constexpr char kReplaceNodes[] =
    " k ^oddDEF(ClassName,\"m\"),^oddDEF(ClassName,\"a\"),^oddDEF(ClassName,4),^oddDEF(ClassName,60)"
    " m:$d(FormSaveNodes(\"m\")) ^oddDEF(ClassName,\"m\")=FormSaveNodes(\"m\")"
    " m:$d(FormSaveNodes(\"a\")) ^oddDEF(ClassName,\"a\")=FormSaveNodes(\"a\")"
    " s:$d(FormSaveNodes(4)) ^oddDEF(ClassName,4)=FormSaveNodes(4)"
    " s:$d(FormSaveNodes(60)) ^oddDEF(ClassName,60)=FormSaveNodes(60) k FormSaveNodes";

// Commands more than one step sends.
constexpr char kKillMethod[] = "k FormSaveNodes(\"m\",MethodName)";
constexpr char kStampDescription[] = "s %s.Description=$zdt($h)";
// The class's own edit lock, taken with "Lock +^oddDEF(name):0" when it was first changed.
constexpr char kUnlockClass[] = "Lock -^oddDEF(ClassName)";
constexpr char kKillVariables[] =
    "k %s,tt,ClassName,ClassDescription,SupperClass,MethodName,MethodFormalSpec,MethodClassType,Description,"
    "MethodLanguage,CodeLine,IndLine,PropertyName,ClassType,InitialExpression,MemberNames,FormSaveNodes";

// Qualifies types as the server reads them: an unqualified name means the saving class's package.
constexpr int QualifyAlways = 6;

// One save of an opened class, its steps in order.
class TSaveSteps {
public:
    TSaveSteps(TClassServer& server, std::string var)
        : objects_(server), c_(server.Model()), server_(server.Requests()), var_(std::move(var)) {}

    void Run() {
        try {
            server_.SetValue(kClassNameVar, c_.Name);
            server_.Execute(kStageCopy);
            Header();
            total_ = c_.Methods.Count() + c_.Properties.Count();
            for (int i = 0; i < c_.Methods.Count(); ++i)
                Method(c_.Methods[i]);
            for (int i = 0; i < c_.Properties.Count(); ++i)
                Property(c_.Properties[i]);
            RemoveStaleMembers();
            Open();
            Replace();
            WriteDictionary();
            ReleaseLock();
            server_.Execute(Format(kKillVariables, {var_}));
        } catch (...) {
            Restore();
            throw;
        }
    }

private:
    void Header() {
        SetOrKill(c_.Description, kClassDescriptionVar, " s FormSaveNodes(4)=ClassDescription ",
                  " k FormSaveNodes(4)");
        SetOrKill(c_.Super, "SupperClass", "s FormSaveNodes(60)=SupperClass ", " k FormSaveNodes(60)");
    }

    void Method(TCacheMethod& m) {
        server_.SetValue(kMethodNameVar, m.Name);
        const bool reset = IsResetMethod(m.Name);
        const auto count = static_cast<std::int64_t>(m.Code.size());
        if (reset)
            server_.Execute(kKillMethod);
        server_.Execute(" s FormSaveNodes(\"m\",MethodName)=\"\" ");
        server_.Execute(Format(" s FormSaveNodes(\"m\",MethodName,30)=%d ", {count}));
        if (reset)
            server_.Execute(" s FormSaveNodes(\"m\",MethodName,40)=0 ");
        SetOrKill(m.FormalSpec, "MethodFormalSpec", " s FormSaveNodes(\"m\",MethodName,27)=MethodFormalSpec ",
                  " k FormSaveNodes(\"m\",MethodName,27)");
        if (!m.ReturnType.empty())
            m.ReturnType = QualifyClassName(m.ReturnType, QualifyAlways,
                                            ExtractPackageName(m.ClassName.empty() ? c_.Name : m.ClassName));
        SetOrKill(m.ReturnType, "MethodClassType", " s FormSaveNodes(\"m\",MethodName,42)=MethodClassType ",
                  " k FormSaveNodes(\"m\",MethodName,42)");
        SetOrKill(m.Description, kDescriptionVar, " s FormSaveNodes(\"m\",MethodName,4)=  Description ",
                  " k FormSaveNodes(\"m\",MethodName,4)");
        SetOrKill(m.Language, "MethodLanguage", " s FormSaveNodes(\"m\",MethodName,32)=  MethodLanguage ",
                  " k FormSaveNodes(\"m\",MethodName,32)");
        server_.Execute(m.ClassMethod ? " s FormSaveNodes(\"m\",MethodName,23)=1 "
                                      : " k FormSaveNodes(\"m\",MethodName,23)");
        server_.Execute(m.WebMethod ? " s FormSaveNodes(\"m\",MethodName,51)=1 "
                                    : " k FormSaveNodes(\"m\",MethodName,51)");
        server_.Execute(m.ClientMethod ? " s FormSaveNodes(\"m\",MethodName,70)=1 "
                                       : " k FormSaveNodes(\"m\",MethodName,70)");
        for (std::size_t i = 0; i < m.Code.size(); ++i) {
            server_.SetValue("CodeLine", std::string(m.Code[i]));
            server_.SetValue("IndLine", std::to_string(i + 1));
            server_.Execute(" s FormSaveNodes(\"m\",MethodName,30,IndLine)=CodeLine ");
        }
        // A reset method lost its old lines with its node.
        if (!reset)
            server_.Execute(
                Format(" s IndLine=%d f  s IndLine=$o(FormSaveNodes(\"m\",MethodName,30,IndLine)) "
                       "q:IndLine=\"\"  k FormSaveNodes(\"m\",MethodName,30,IndLine)",
                       {count}));
        Progress();
    }

    void Property(TCacheProperty& p) {
        server_.SetValue(kPropertyNameVar, p.Name);
        p.Type = QualifyClassName(p.Type, QualifyAlways, ExtractPackageName(c_.Name));
        server_.SetValue("ClassType", p.Type);
        server_.SetValue(kDescriptionVar, p.Description);
        server_.SetValue("InitialExpression", p.InitialExpression);
        std::string command = " s FormSaveNodes(\"a\",PropertyName)=\"\" ";
        command += " s FormSaveNodes(\"a\",PropertyName,4)=Description ";
        command += " s FormSaveNodes(\"a\",PropertyName,5)=ClassType ";
        command += p.InitialExpression.empty()
                       ? " k FormSaveNodes(\"a\",PropertyName,31)"
                       : " s FormSaveNodes(\"a\",PropertyName,31)=InitialExpression  ";
        if (p.Name == "StaticControl")
            command += " s FormSaveNodes(\"a\",PropertyName,33)=1   ";
        server_.Execute(command);
        Progress();
    }

    // Opens the class object, or makes it for a class the dictionary does not know yet; nothing is
    // saved here. The stamp makes the dictionary take the class as changed when the last command
    // saves the object; the nodes put in place after the save give it the model's description.
    void Open() {
        const std::string literal = ServerValueLiteral(c_.Name);
        if (server_.GetValue(Format("##class(%%Dictionary.ClassDefinition).%%ExistsId(%s)", {literal})) ==
            "0")
            server_.Execute(Format("s %s=##class(%%ClassDefinition).%%New(%s)", {var_, literal}));
        else
            server_.Execute(Format("s %s=##class(%%ClassDefinition).%%OpenId(%s)", {var_, literal}));
        server_.Execute(Format(kStampDescription, {var_}));
        server_.SetValue("SupperClass", c_.Super);
        server_.Execute(Format("s %s.Super=SupperClass", {var_}));
    }

    // The one command that changes the class: the class object saved, and when that succeeded
    // every staged node put in place.
    void Replace() { objects_.SaveThen(var_, kReplaceNodes); }

    // What the nodes above leave out, through the reopened dictionary object: the header
    // keywords, every member kind with all its fields, the storages, and the removal of what the
    // model no longer has.
    void WriteDictionary() {
        server_.Execute(Format(" s %s=##class(%%Dictionary.ClassDefinition).%%OpenId(ClassName) ",
                               {std::string(kDictionaryObject)}));
        TDictionaryWriter writer(objects_, kDictionaryObject, TWritePass::wpFormClass);
        try {
            writer.Header(true);
            objects_.Save(kDictionaryObject);
            writer.ReadServerMembers();
            writer.Members({});
            objects_.Save(kDictionaryObject);
            writer.SaveStorages();
            writer.RemoveStale();
        } catch (...) {
            try {
                writer.KillTemporaries();
            } catch (...) {
                // The first error is the one reported.
            }
            throw;
        }
        writer.KillTemporaries();
    }

    // In the staged nodes, which began as a copy of the stored ones.
    void RemoveStaleMembers() {
        // A model not fully loaded may lack members only because they were never read: then only
        // the design continuations, which the design step rebuilt, are known to be stale.
        const bool complete = c_.FullyLoaded;
        if (complete || c_.HasDesign) {
            for (const std::string& name : StagedNames(kMethodNameVar, "m")) {
                if (c_.IndexOfMethod(name) >= 0 || (!complete && !IsDesignContinuationName(name)))
                    continue;
                server_.SetValue(kMethodNameVar, name);
                server_.Execute(kKillMethod);
            }
        }
        if (complete) {
            for (const std::string& name : StagedNames(kPropertyNameVar, "a")) {
                if (c_.IndexOfProperty(name) >= 0)
                    continue;
                server_.SetValue(kPropertyNameVar, name);
                server_.Execute(" k FormSaveNodes(\"a\",PropertyName)");
            }
        }
    }

    // The member names of the staged nodes, walked with the cursor variable in batches: one
    // command lists the names after the cursor into MemberNames until the list grows long, and
    // each answer is the batch followed by the cursor, which is empty after the last name.
    std::vector<std::string> StagedNames(const char* cursor, const char* kind) {
        const std::string listCommand =
            Format(" s MemberNames=\"\" f  s %s=$o(FormSaveNodes(\"%s\",%s)) q:%s=\"\"  s "
                   "MemberNames=MemberNames_$lb(%s) q:$l(MemberNames)>16000",
                   {cursor, kind, cursor, cursor, cursor});
        const std::string batchExpr = Format("MemberNames_$lb(%s)", {cursor});
        std::vector<std::string> names;
        server_.SetValue(cursor, std::string());
        TServerWalk walk(Format("^oddDEF(%s,\"%s\")", {ServerValueLiteral(c_.Name), kind}));
        for (;;) {
            server_.Execute(listCommand);
            TCacheList batch;
            batch.SetText(server_.GetValue(batchExpr));
            const int n = batch.Count();
            for (int i = 1; i < n; ++i)
                names.push_back(batch.GetItem(i));
            // A malformed or empty batch ends the walk: what was not listed is left alone. A batch
            // that ends where an earlier one did would be listed again for ever.
            if (n < 2 || !walk.Take(batch.GetItem(n)))
                return names;
        }
    }

    void ReleaseLock() {
        server_.SetValue(kClassNameVar, c_.Name);
        server_.Execute(kUnlockClass);
        // A class renamed since it was first changed holds its lock under the earlier name.
        if (!c_.OldName.empty() && c_.OldName != c_.Name) {
            server_.SetValue(kClassNameVar, c_.OldName);
            server_.Execute(kUnlockClass);
        }
    }

    // A failed save changed nothing of the class unless its last command ran; the locals go and,
    // as after a save, the class's edit lock is released. Saving again writes it all once more.
    void Restore() noexcept {
        try {
            ReleaseLock();
        } catch (...) {
            // The connection is gone or refuses (its job and locks went with it); the first error
            // is the one reported.
        }
        try {
            server_.Execute(Format(kKillVariables, {var_}));
        } catch (...) {
        }
    }

    // A value goes into its variable and its node is set; an empty value's node is killed.
    void SetOrKill(const std::string& value, const char* var, const char* setCommand,
                   const char* killCommand) {
        if (value.empty()) {
            server_.Execute(killCommand);
            return;
        }
        server_.SetValue(var, value);
        server_.Execute(setCommand);
    }

    void Progress() {
        ++done_;
        objects_.Progress(text::kSavingClass, ProgressPercent(done_, total_));
    }

    TClassServer& objects_;
    TCacheClass& c_;
    TServerRequests& server_;
    const std::string var_;
    int total_ = 0;
    int done_ = 0;
};

} // namespace

bool TFormClassSaver::Save() {
    TCacheClass& c = server_.Model();
    // The name becomes the open command's literal and the server variable's name.
    CheckServerName(TServerName::Class, c.Name);
    const std::string var = server_.VarName();
    CheckServerName(TServerName::Variable, var);

    if (c.HasDesign)
        c.StoreDesignInMethod(c.IsForm);
    TSaveSteps(server_, var).Run();
    c.Modified = false;
    c.OldName = c.Name;
    return true;
}

bool TClassServer::SaveForm() {
    return TFormClassSaver(server_, cls_).Save();
}

} // namespace fenrik::classmodel
