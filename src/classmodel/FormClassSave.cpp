// Saving a class in place: the design into its methods, the header, methods and properties
// written as nodes of ^oddDEF, members the model no longer has removed, and the class's own edit
// lock released. Every value travels in a server variable set with the set request; the commands
// only name the variables.

#include "classmodel/FormClassSave.h"

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/DictionaryWrite.h"
#include "classmodel/LoaderStrings.h"
#include "classmodel/SaveStrings.h"
#include "platform/Errors.h"
#include "serverlink/Helpers.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"

#include <string>
#include <vector>

namespace fenrik::classmodel {

bool IsResetMethod(std::string_view name) {
    for (const char* reset : str::save::ResetMethods)
        if (name == reset)
            return true;
    return false;
}

bool IsDesignContinuationName(std::string_view name) {
    const std::string_view base = str::DesignMethodName;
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

namespace s = str::save;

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
            server_.Execute(Format(s::CmdKillVariables, {var_}));
        } catch (...) {
            Restore();
            throw;
        }
    }

private:
    void Open() {
        const std::string quoted = DoubleQuotes(c_.Name);
        if (server_.GetValue(Format(s::ExprClassExists, {quoted})) == "0") {
            server_.Execute(Format(s::CmdNewClass, {var_, quoted}));
            server_.Execute(Format(s::CmdStampDescription, {var_}));
            c_.SaveServerObject(var_);
            stamped_ = true;
        } else {
            server_.Execute(Format(s::CmdOpenClass, {var_, quoted}));
            oldDescription_ = server_.GetValue(Format(s::ExprDescription, {var_}));
        }
        // The stamp makes the dictionary take the class as changed; the model's description is put
        // back at the close.
        server_.Execute(Format(s::CmdStampDescription, {var_}));
        c_.SaveServerObject(var_);
        stamped_ = true;
        server_.Execute(Format(s::CmdStampDescription, {var_}));
    }

    void Header() {
        server_.SetValue(s::VarClassName, c_.Name);
        SetOrKill(c_.Description, s::VarClassDescription, s::CmdSetClassDescription,
                  s::CmdKillClassDescription);
        server_.SetValue(s::VarSuperClass, c_.Super);
        server_.Execute(Format(s::CmdSetSuper, {var_}));
        SetOrKill(c_.Super, s::VarSuperClass, s::CmdSetSuperNode, s::CmdKillSuperNode);
    }

    void Method(TCacheMethod& m) {
        server_.SetValue(s::VarMethodName, m.Name);
        server_.SetValue(s::VarClassName, c_.Name);
        const bool reset = IsResetMethod(m.Name);
        const auto count = static_cast<std::int64_t>(m.Code.size());
        if (reset)
            server_.Execute(s::CmdKillMethod);
        server_.Execute(s::CmdSetMethod);
        server_.Execute(Format(s::CmdSetLineCount, {count}));
        if (reset)
            server_.Execute(s::CmdSetResetNode);
        SetOrKill(m.FormalSpec, s::VarMethodFormalSpec, s::CmdSetFormalSpec, s::CmdKillFormalSpec);
        if (!m.ReturnType.empty())
            m.ReturnType = QualifyClassName(m.ReturnType, QualifyAlways,
                                            ExtractPackageName(m.ClassName.empty() ? c_.Name : m.ClassName));
        SetOrKill(m.ReturnType, s::VarMethodClassType, s::CmdSetReturnType, s::CmdKillReturnType);
        SetOrKill(m.Description, s::VarDescription, s::CmdSetMethodDescription, s::CmdKillMethodDescription);
        SetOrKill(m.Language, s::VarMethodLanguage, s::CmdSetLanguage, s::CmdKillLanguage);
        server_.Execute(m.ClassMethod ? s::CmdSetClassMethod : s::CmdKillClassMethod);
        server_.Execute(m.WebMethod ? s::CmdSetWebMethod : s::CmdKillWebMethod);
        server_.Execute(m.ClientMethod ? s::CmdSetClientMethod : s::CmdKillClientMethod);
        for (std::size_t i = 0; i < m.Code.size(); ++i) {
            server_.SetValue(s::VarCodeLine, m.Code[i]);
            server_.SetValue(s::VarIndLine, std::to_string(i + 1));
            server_.Execute(s::CmdSetCodeLine);
        }
        // A reset method lost its old lines with its node.
        if (!reset)
            server_.Execute(Format(s::CmdKillLinesAfter, {count}));
        Progress();
    }

    void Property(TCacheProperty& p) {
        server_.SetValue(s::VarClassName, c_.Name);
        server_.SetValue(s::VarPropertyName, p.Name);
        p.Type = QualifyClassName(p.Type, QualifyAlways, ExtractPackageName(c_.Name));
        server_.SetValue(s::VarClassType, p.Type);
        server_.SetValue(s::VarDescription, p.Description);
        server_.SetValue(s::VarInitialExpression, p.InitialExpression);
        std::string command = s::PropOpenDictionary;
        command += s::PropStampDictionary;
        command += s::PropSetNode;
        command += s::PropSetDescription;
        command += s::PropSetType;
        command += p.InitialExpression.empty() ? s::PropKillInitialExpression : s::PropSetInitialExpression;
        if (p.Name == s::StaticControlProperty)
            command += s::PropSetStaticControl;
        server_.Execute(command);
        c_.SaveServerObject(s::VarDictionaryObject);
        Progress();
    }

    void Close() {
        c_.SaveServerObject(var_);
        RemoveStaleMembers();
        server_.SetValue(s::VarClassDescription, c_.Description);
        server_.Execute(s::CmdReopenDictionary);
        if (c_.Description.empty())
            server_.Execute(s::CmdKillClassDescription);
        c_.SaveServerObject(s::VarDictionaryObject);
        stamped_ = false;
    }

    // What the nodes above leave out, through the reopened dictionary object: the header
    // keywords, every member kind with all its fields, the storages, and the removal of what the
    // model no longer has.
    void WriteDictionary() {
        TDictionaryWriter writer(server_, c_, s::VarDictionaryObject, TWritePass::wpFormClass);
        try {
            writer.Header(true);
            c_.SaveServerObject(s::VarDictionaryObject);
            writer.ReadServerMembers();
            writer.Members({});
            c_.SaveServerObject(s::VarDictionaryObject);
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
            for (const std::string& name :
                 ServerNames(s::VarMethodName, s::CmdListMethods, s::ExprMethodBatch)) {
                if (c_.IndexOfMethod(name) >= 0 || (!complete && !IsDesignContinuationName(name)))
                    continue;
                server_.SetValue(s::VarMethodName, name);
                server_.Execute(s::CmdKillMethod);
            }
        }
        if (complete) {
            for (const std::string& name :
                 ServerNames(s::VarPropertyName, s::CmdListProperties, s::ExprPropertyBatch)) {
                if (c_.IndexOfProperty(name) >= 0)
                    continue;
                server_.SetValue(s::VarPropertyName, name);
                server_.Execute(s::CmdKillProperty);
            }
        }
    }

    // The member names the server holds, in batches: each answer is the batch followed by the
    // cursor, which is empty after the last name.
    std::vector<std::string> ServerNames(const char* cursor, const char* listCommand, const char* batchExpr) {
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
        server_.Execute(s::CmdUnlockClass);
        // A class renamed since it was first changed holds its lock under the earlier name.
        if (!c_.OldName.empty() && c_.OldName != c_.Name) {
            server_.SetValue(s::VarClassName, c_.OldName);
            server_.Execute(s::CmdUnlockClass);
        }
    }

    // A failed save leaves the server's description as it was before the save, never the stamp,
    // and drops the opened objects so that the next save opens them afresh. What else was
    // written stays; saving again writes it all once more.
    void Restore() noexcept {
        try {
            if (stamped_) {
                server_.SetValue(s::VarClassName, c_.Name);
                SetOrKill(oldDescription_, s::VarClassDescription, s::CmdSetClassDescription,
                          s::CmdKillClassDescription);
            }
        } catch (...) {
            // The connection is gone or refuses; the first error is the one reported.
        }
        try {
            server_.Execute(Format(s::CmdKillVariables, {var_}));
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
        c_.DoProgress(s::MsgSavingClass, ProgressPercent(done_, total_));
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
