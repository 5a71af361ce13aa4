#pragma once
// Shared fixtures of the class-model tests: golden-file comparison, a scripted request sink that records what
// the model sends, and member records with every field set away from its default.

#include "classmodel/CacheClass.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fenrik::test {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string GoldenPath(const std::string& name) {
    return std::string(FENRIK_TEST_DATA) + "/golden/" + name;
}

// Compares with the golden file; on a difference writes the actual text beside the build for
// review and names the first line that differs.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string want = ReadText(GoldenPath(name));
    if (want == actual)
        return;
    std::ofstream(std::string(FENRIK_BINARY_DIR) + "/" + name + ".actual", std::ios::binary) << actual;
    std::istringstream a(want), b(actual);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(a, x));
        const bool gb = static_cast<bool>(std::getline(b, y));
        if (!ga || !gb || x != y) {
            ADD_FAILURE() << name << " differs at line " << line << "\n  expected: " << (ga ? x : "(end)")
                          << "\n  actual:   " << (gb ? y : "(end)");
            return;
        }
    }
}

class ScriptedRequests : public TServerRequests {
public:
    // Every request in order, as "get <expr>", "set <name>=<value>", "exec <cmd>", "kill <name>",
    // "terminal <cmd>".
    std::vector<std::string> sent;
    // Answers to evaluations: a queue per expression, the last answer repeating. An expression
    // with no answer is an error, so an unexpected request shows up as a failure.
    std::map<std::string, std::deque<std::string>> answers;

    void Answer(const std::string& expression, const std::string& value) {
        answers[expression].push_back(value);
    }

    std::string GetValue(const std::string& expression) override {
        sent.push_back("get " + expression);
        auto it = answers.find(expression);
        if (it == answers.end() || it->second.empty())
            throw std::runtime_error("unexpected evaluation: " + expression);
        std::string value = it->second.front();
        if (it->second.size() > 1)
            it->second.pop_front();
        return value;
    }
    std::string SetValue(const std::string& name, const std::string& value) override {
        sent.push_back("set " + name + "=" + value);
        return {};
    }
    std::string Execute(const std::string& command) override {
        sent.push_back("exec " + command);
        return {};
    }
    std::string Kill(const std::string& name) override {
        sent.push_back("kill " + name);
        return {};
    }
    std::string ExecuteTerminal(const std::string& command) override {
        sent.push_back("terminal " + command);
        return {};
    }
};

inline TCacheUDLTextDefinition FilledUDLText(const std::string& name) {
    TCacheUDLTextDefinition t;
    t.Content = {"line 1", "line \"2\""};
    t.Name = name;
    t.SequenceNumber = 3;
    t.TextType = 2;
    t.ClassName = "App.Source";
    return t;
}

inline TCacheProperty FilledProperty(const std::string& name) {
    TCacheProperty p;
    p.Collection = ckList;
    p.Name = name;
    p.TypeKind = tkString;
    p.Cardinality = "many";
    p.Type = "%String";
    p.ClassName = "App.Source";
    p.InitialExpression = "\"x\"";
    p.Inverse = "Owner";
    p.Private = p.Calculated = p.Required = p.Final = p.MultiDimensional = p.Transient = true;
    p.Parameters = {"MAXLEN=50", "MINLEN=1"};
    p.Description = "About \xC0";
    p.Relationship = true;
    p.SqlCollation = "EXACT";
    p.SqlColumnNumber = "4";
    p.SqlComputeCode = "s {*}=1";
    p.SqlComputeOnChange = "A";
    p.SqlComputed = true;
    p.SqlFieldName = "F";
    p.SqlListDelimiter = ",";
    p.SqlListType = "LIST";
    p.NotInheritable = true;
    p.ClientName = "C";
    p.SequenceNumber = 7;
    p.UDLTexts.Append(std::make_unique<TCacheUDLTextDefinition>(FilledUDLText("Doc")));
    p.ReadOnly = true;
    return p;
}

inline TCacheMethod FilledMethod(const std::string& name) {
    TCacheMethod m;
    m.Name = name;
    m.HasReturnType = true;
    m.Description = "Runs";
    m.ReturnKind = tkInteger;
    m.ReturnType = "%Integer";
    m.ClassName = "App.Source";
    m.FormalSpec = "Args:%String";
    m.CodeMode = "expression";
    m.Private = m.Final = m.ClassMethodItem = m.ClientMethod = m.WebMethod = m.ClassMethod = m.SqlProc = true;
    m.Code = {" q 1", " ;comment"};
    m.GenerateAfter = "Other";
    m.NotForProperty = m.NotInheritable = true;
    m.SqlName = "Run";
    m.PlaceAfter = "Before";
    m.Language = "basic";
    m.ClientName = "RunIt";
    m.WebMethodItem = true;
    m.PublicList = "MApplication";
    m.SqlProcExt = m.Abstract = m.ProcedureBlock = true;
    m.SequenceNumber = 9;
    m.ServerOnly = true;
    m.SoapBindingStyle = "rpc";
    m.SoapBodyUse = "encoded";
    m.SoapNameSpace = "urn:x";
    return m;
}

inline TCacheQuery FilledQuery(const std::string& name) {
    TCacheQuery q;
    q.Description = "Lists";
    q.ContainId = true;
    q.Name = name;
    q.RowSpec = "ID:%Integer";
    q.ClassName = "App.Source";
    q.Type = "%SQLQuery";
    q.Parameters = {"ROWSPEC=ID"};
    q.FormalSpec = "A:%String";
    q.SqlProc = true;
    q.SqlQuery = "SELECT ID FROM T";
    q.SqlView = true;
    q.SqlViewName = "V";
    q.SqlName = "Q";
    q.Private = q.Final = q.NotInheritable = q.WebMethod = true;
    return q;
}

inline TCacheParameter FilledParameter(const std::string& name) {
    TCacheParameter p;
    p.Name = name;
    p.Default = "5";
    p.ClassName = "App.Source";
    p.Final = true;
    p.Description = "Limit";
    p.Type = "INTEGER";
    p.Flags = "ENUM";
    p.Constraint = "1,5";
    p.SequenceNumber = 2;
    return p;
}

} // namespace fenrik::test
