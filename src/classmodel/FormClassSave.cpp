// Saving a class in place: the design into its methods, the header, methods and properties
// written as nodes of ^oddDEF, members the model no longer has removed, and the class's own edit
// lock released. Every value travels in a server variable set with the set request; the commands
// only name the variables.

#include "classmodel/FormClassSave.h"

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/DictionaryWrite.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "serverlink/Helpers.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"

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

// Commands more than one step sends.
constexpr char kSetClassDescription[] = " s ^oddDEF(ClassName,4)=ClassDescription ";
constexpr char kKillClassDescription[] = " k ^oddDEF(ClassName,4)";
constexpr char kKillMethod[] = "k ^oddDEF(ClassName,\"m\",MethodName)";
constexpr char kStampDescription[] = "s %s.Description=$zdt($h)";
// The class's own edit lock, taken with "Lock +^oddDEF(name):0" when it was first changed.
constexpr char kUnlockClass[] = "Lock -^oddDEF(ClassName)";
constexpr char kKillVariables[] =
    "k %s,tt,ClassName,ClassDescription,SupperClass,MethodName,MethodFormalSpec,MethodClassType,Description,"
    "MethodLanguage,CodeLine,IndLine,PropertyName,ClassType,InitialExpression,MemberNames";

// Qualifies types as the server reads them: an unqualified name means the saving class's package.
constexpr int QualifyAlways = 6;

// One save of an opened class, its steps in order.
class TSaveSteps {
public:
    TSaveSteps(TCacheClass& c, TServerRequests& server, std::string var)
        : c_(c), server_(server), var_(std::move(var)) {}

    void Run() {
        try {
            Open();
            Header();
            total_ = c_.Methods.Count() + c_.Properties.Count();
            for (int i = 0; i < c_.Methods.Count(); ++i)
                Method(c_.Methods[i]);
            for (int i = 0; i < c_.Properties.Count(); ++i)
                Property(c_.Properties[i]);
            Close();
            WriteDictionary();
            ReleaseLock();
            server_.Execute(Format(kKillVariables, {var_}));
        } catch (...) {
            Restore();
            throw;
        }
    }

private:
    void Open() {
        const std::string quoted = DoubleQuotes(c_.Name);
        if (server_.GetValue(Format("##class(%%Dictionary.ClassDefinition).%%ExistsId(\"%s\")", {quoted})) ==
            "0") {
            server_.Execute(Format("s %s=##class(%%ClassDefinition).%%New(\"%s\")", {var_, quoted}));
            server_.Execute(Format(kStampDescription, {var_}));
            c_.SaveServerObject(var_);
            stamped_ = true;
        } else {
            server_.Execute(Format("s %s=##class(%%ClassDefinition).%%OpenId(\"%s\")", {var_, quoted}));
            oldDescription_ = server_.GetValue(Format("%s.Description", {var_}));
        }
        // The stamp makes the dictionary take the class as changed; the model's description is put
        // back at the close.
        server_.Execute(Format(kStampDescription, {var_}));
        c_.SaveServerObject(var_);
        stamped_ = true;
        server_.Execute(Format(kStampDescription, {var_}));
    }

    void Header() {
        server_.SetValue(kClassNameVar, c_.Name);
        SetOrKill(c_.Description, kClassDescriptionVar, kSetClassDescription, kKillClassDescription);
        server_.SetValue("SupperClass", c_.Super);
        server_.Execute(Format("s %s.Super=SupperClass", {var_}));
        SetOrKill(c_.Super, "SupperClass", "s ^oddDEF(ClassName,60)=SupperClass ",
                  " k ^oddDEF(ClassName,60)");
    }

    void Method(TCacheMethod& m) {
        server_.SetValue(kMethodNameVar, m.Name);
        server_.SetValue(kClassNameVar, c_.Name);
        const bool reset = IsResetMethod(m.Name);
        const auto count = static_cast<std::int64_t>(m.Code.size());
        if (reset)
            server_.Execute(kKillMethod);
        server_.Execute(" s ^oddDEF(ClassName,\"m\",MethodName)=\"\" ");
        server_.Execute(Format(" s ^oddDEF(ClassName,\"m\",MethodName,30)=%d ", {count}));
        if (reset)
            server_.Execute(" s ^oddDEF(ClassName,\"m\",MethodName,40)=0 ");
        SetOrKill(m.FormalSpec, "MethodFormalSpec",
                  " s ^oddDEF(ClassName,\"m\",MethodName,27)=MethodFormalSpec ",
                  " k ^oddDEF(ClassName,\"m\",MethodName,27)");
        if (!m.ReturnType.empty())
            m.ReturnType = QualifyClassName(m.ReturnType, QualifyAlways,
                                            ExtractPackageName(m.ClassName.empty() ? c_.Name : m.ClassName));
        SetOrKill(m.ReturnType, "MethodClassType",
                  " s ^oddDEF(ClassName,\"m\",MethodName,42)=MethodClassType ",
                  " k ^oddDEF(ClassName,\"m\",MethodName,42)");
        SetOrKill(m.Description, kDescriptionVar, " s ^oddDEF(ClassName,\"m\",MethodName,4)=  Description ",
                  " k ^oddDEF(ClassName,\"m\",MethodName,4)");
        SetOrKill(m.Language, "MethodLanguage", " s ^oddDEF(ClassName,\"m\",MethodName,32)=  MethodLanguage ",
                  " k ^oddDEF(ClassName,\"m\",MethodName,32)");
        server_.Execute(m.ClassMethod ? " s ^oddDEF(ClassName,\"m\",MethodName,23)=1 "
                                      : " k ^oddDEF(ClassName,\"m\",MethodName,23)");
        server_.Execute(m.WebMethod ? " s ^oddDEF(ClassName,\"m\",MethodName,51)=1 "
                                    : " k ^oddDEF(ClassName,\"m\",MethodName,51)");
        server_.Execute(m.ClientMethod ? " s ^oddDEF(ClassName,\"m\",MethodName,70)=1 "
                                       : " k ^oddDEF(ClassName,\"m\",MethodName,70)");
        for (std::size_t i = 0; i < m.Code.size(); ++i) {
            server_.SetValue("CodeLine", m.Code[i]);
            server_.SetValue("IndLine", std::to_string(i + 1));
            server_.Execute(" s ^oddDEF(ClassName,\"m\",MethodName,30,IndLine)=CodeLine ");
        }
        // A reset method lost its old lines with its node.
        if (!reset)
            server_.Execute(
                Format(" s IndLine=%d f  s IndLine=$o(^oddDEF(ClassName,\"m\",MethodName,30,IndLine)) "
                       "q:IndLine=\"\"  k ^oddDEF(ClassName,\"m\",MethodName,30,IndLine)",
                       {count}));
        Progress();
    }

    void Property(TCacheProperty& p) {
        server_.SetValue(kClassNameVar, c_.Name);
        server_.SetValue(kPropertyNameVar, p.Name);
        p.Type = QualifyClassName(p.Type, QualifyAlways, ExtractPackageName(c_.Name));
        server_.SetValue("ClassType", p.Type);
        server_.SetValue(kDescriptionVar, p.Description);
        server_.SetValue("InitialExpression", p.InitialExpression);
        std::string command = " s tt=##class(%Dictionary.ClassDefinition).%OpenId(ClassName) ";
        command += " s tt.Description=$h ";
        command += "\ts ^oddDEF(ClassName,\"a\",PropertyName)=\"\" ";
        command += " s ^oddDEF(ClassName,\"a\",PropertyName,4)=Description ";
        command += " s ^oddDEF(ClassName,\"a\",PropertyName,5)=ClassType ";
        command += p.InitialExpression.empty()
                       ? " k ^oddDEF(ClassName,\"a\",PropertyName,31)"
                       : " s ^oddDEF(ClassName,\"a\",PropertyName,31)=InitialExpression  ";
        if (p.Name == "StaticControl")
            command += " s ^oddDEF(ClassName,\"a\",PropertyName,33)=1   ";
        server_.Execute(command);
        c_.SaveServerObject(kDictionaryObject);
        Progress();
    }

    void Close() {
        c_.SaveServerObject(var_);
        RemoveStaleMembers();
        server_.SetValue(kClassDescriptionVar, c_.Description);
        server_.Execute(" s tt=##class(%Dictionary.ClassDefinition).%OpenId(ClassName)  s "
                        "tt.Description=ClassDescription ");
        if (c_.Description.empty())
            server_.Execute(kKillClassDescription);
        c_.SaveServerObject(kDictionaryObject);
        stamped_ = false;
    }

    // What the nodes above leave out, through the reopened dictionary object: the header
    // keywords, every member kind with all its fields, the storages, and the removal of what the
    // model no longer has.
    void WriteDictionary() {
        TDictionaryWriter writer(server_, c_, kDictionaryObject, TWritePass::wpFormClass);
        try {
            writer.Header(true);
            c_.SaveServerObject(kDictionaryObject);
            writer.ReadServerMembers();
            writer.Members({});
            c_.SaveServerObject(kDictionaryObject);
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

    // After the saves of the class objects, so that none of them writes a removed member back.
    void RemoveStaleMembers() {
        // A model not fully loaded may lack members only because they were never read: then only
        // the design continuations, which the design step rebuilt, are known to be stale.
        const bool complete = c_.FullyLoaded;
        if (complete || c_.HasDesign) {
            for (const std::string& name : ServerNames(kMethodNameVar, "m")) {
                if (c_.IndexOfMethod(name) >= 0 || (!complete && !IsDesignContinuationName(name)))
                    continue;
                server_.SetValue(kMethodNameVar, name);
                server_.Execute(kKillMethod);
            }
        }
        if (complete) {
            for (const std::string& name : ServerNames(kPropertyNameVar, "a")) {
                if (c_.IndexOfProperty(name) >= 0)
                    continue;
                server_.SetValue(kPropertyNameVar, name);
                server_.Execute(" k ^oddDEF(ClassName,\"a\",PropertyName)");
            }
        }
    }

    // The member names the server holds under ^oddDEF(ClassName,kind), walked with the cursor
    // variable in batches: one command lists the names after the cursor into MemberNames until the
    // list grows long, and each answer is the batch followed by the cursor, which is empty after
    // the last name.
    std::vector<std::string> ServerNames(const char* cursor, const char* kind) {
        const std::string listCommand =
            Format(" s MemberNames=\"\" f  s %s=$o(^oddDEF(ClassName,\"%s\",%s)) q:%s=\"\"  s "
                   "MemberNames=MemberNames_$lb(%s) q:$l(MemberNames)>16000",
                   {cursor, kind, cursor, cursor, cursor});
        const std::string batchExpr = Format("MemberNames_$lb(%s)", {cursor});
        std::vector<std::string> names;
        server_.SetValue(cursor, std::string());
        for (;;) {
            server_.Execute(listCommand);
            TCacheList batch;
            batch.SetText(server_.GetValue(batchExpr));
            const int n = batch.Count();
            for (int i = 1; i < n; ++i)
                names.push_back(batch.GetItem(i));
            // A malformed or empty batch ends the walk: what was not listed is left alone.
            if (n < 2 || batch.GetItem(n).empty())
                return names;
        }
    }

    void ReleaseLock() {
        server_.Execute(kUnlockClass);
        // A class renamed since it was first changed holds its lock under the earlier name.
        if (!c_.OldName.empty() && c_.OldName != c_.Name) {
            server_.SetValue(kClassNameVar, c_.OldName);
            server_.Execute(kUnlockClass);
        }
    }

    // A failed save leaves the server's description as it was before the save, never the stamp,
    // and drops the opened objects so that the next save opens them afresh. What else was
    // written stays; saving again writes it all once more.
    void Restore() noexcept {
        try {
            if (stamped_) {
                server_.SetValue(kClassNameVar, c_.Name);
                SetOrKill(oldDescription_, kClassDescriptionVar, kSetClassDescription, kKillClassDescription);
            }
        } catch (...) {
            // The connection is gone or refuses; the first error is the one reported.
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
        c_.DoProgress(text::kSavingClass, ProgressPercent(done_, total_));
    }

    TCacheClass& c_;
    TServerRequests& server_;
    const std::string var_;
    std::string oldDescription_; // empty for a class new to the dictionary
    bool stamped_ = false;       // the server's description may be the stamp
    int total_ = 0;
    int done_ = 0;
};

} // namespace

bool TFormClassSaver::Save() {
    TCacheClass& c = cls_;
    // The name becomes the open command's literal and the server variable's name.
    CheckServerName(TServerName::Class, c.Name);
    const std::string var = c.GetServerVarName();
    CheckServerName(TServerName::Variable, var);
    // What the model reads or writes on its own during the save (a method it looks up, an object
    // it saves) goes to the same server.
    c.SetConnection(&server_);

    if (c.HasDesign)
        c.StoreDesignInMethod(c.IsForm);
    TSaveSteps(c, server_, var).Run();
    c.Modified = false;
    c.OldName = c.Name;
    return true;
}

} // namespace fenrik::classmodel

namespace fenrik {

bool TCacheClass::SaveFormClass() {
    return classmodel::TFormClassSaver(Server(), *this).Save();
}

} // namespace fenrik
