#pragma once
// Shared fixtures of the class-model tests: golden-file comparison, a scripted request sink that records what
// the model sends, and member records with every field set away from its default.

#include "classmodel/CacheClass.h"
#include "platform/Errors.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ServerRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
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

// A transcript line's text: bytes outside printable ASCII written \r, \n, \t or \xNN, a backslash
// as \\.
inline std::string Escape(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

class ScriptedRequests : public TServerRequests {
public:
    // Every request in order, as "get <expr>", "set <name>=<value>", "exec <cmd>", "kill <name>",
    // "terminal <cmd>".
    std::vector<std::string> sent;
    // The same exchange in the golden transcripts' form: one request per line, "x <command>",
    // "w <name>=<value>", "k <name>", "r <expression>" with its answer on the next line as
    // "= <answer>".
    std::string transcript;
    // Answers to evaluations: a queue per expression, the last answer repeating. An expression
    // with no answer is an error, so an unexpected request shows up as a failure.
    std::map<std::string, std::deque<std::string>> answers;
    // Commands that begin with this are refused with a server error.
    std::string refuse;
    // Answers to every evaluation an ECMAScript pattern matches, for those no exact answer names.
    std::vector<std::pair<std::string, std::string>> patterns;

    void Answer(const std::string& expression, const std::string& value) {
        answers[expression].push_back(value);
    }
    void AnswerPattern(const std::string& pattern, const std::string& value) {
        patterns.emplace_back(pattern, value);
    }

    std::string GetValue(const std::string& expression) override {
        sent.push_back("get " + expression);
        transcript += "r " + Escape(expression) + "\n";
        std::string value;
        auto it = answers.find(expression);
        if (it != answers.end() && !it->second.empty()) {
            value = it->second.front();
            if (it->second.size() > 1)
                it->second.pop_front();
        } else {
            auto p = std::find_if(patterns.begin(), patterns.end(), [&](const auto& r) {
                auto c = compiled_.find(r.first);
                if (c == compiled_.end())
                    c = compiled_.emplace(r.first, std::regex(r.first)).first;
                return std::regex_search(expression, c->second);
            });
            if (p == patterns.end())
                throw std::runtime_error("unexpected evaluation: " + expression);
            value = p->second;
        }
        transcript += "= " + Escape(value) + "\n";
        return value;
    }
    std::string SetValue(const std::string& name, const std::string& value) override {
        sent.push_back("set " + name + "=" + value);
        transcript += "w " + Escape(name) + "=" + Escape(value) + "\n";
        return {};
    }
    std::string Execute(const std::string& command) override {
        sent.push_back("exec " + command);
        transcript += "x " + Escape(command) + "\n";
        if (!refuse.empty() && command.starts_with(refuse))
            throw EMConnectError("<PROTECT>", 0);
        return {};
    }
    std::string Kill(const std::string& name) override {
        sent.push_back("kill " + name);
        transcript += "k " + Escape(name) + "\n";
        return {};
    }
    std::string ExecuteTerminal(const std::string& command) override {
        sent.push_back("terminal " + command);
        return {};
    }

private:
    // Patterns compiled once each.
    std::map<std::string, std::regex> compiled_;
};

// A $LIST of the texts, as the server answers one.
inline std::string ListOf(std::initializer_list<std::string> items) {
    std::vector<TListValue> values(items.begin(), items.end());
    TCacheList list;
    list.Build(values);
    return list.Text();
}

// The answers a server gives to the dictionary writes of a save when all goes well: the version,
// a success status for every checked call, and empty member lists.
inline void AnswerDictionaryWrites(ScriptedRequests& server,
                                   const std::string& version = "Cache Objects Version 5.0 Build 1") {
    server.Answer("$$GetVersion^%apiOBJ()", version);
    server.Answer("CacheConnectClosing", "1");
    server.AnswerPattern(R"(\.(Insert|InsertAt|Clear|Write|SetAt)\(|%DeleteId\(|Delete\^%apiOBJ)", "1");
    server.AnswerPattern(R"(^MemberNames_\$lb\(\$s\()", ListOf({""}));
}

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
