// Reading one method from an opened method object of the server's dictionary, and one method of
// the class by name.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/DictionaryFields.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"

namespace fenrik::classmodel {

namespace {

namespace d = dictionary;
using M = TCacheMethod;

// Where the older dictionary keeps a method's code, by code mode.
struct TCodeSource {
    const char* CodeMode;
    const char* Expression;
};
const TCodeSource CodeSources[] = {
    {"code", "%s.Code"},
    {"generator", "%s.Generator"},
    {"call", "%s.Call"},
    {"expression", "%s.Expression"},
};

} // namespace

// The caller must have opened the method object in var, since nothing here opens or closes it. The
// record joins the model before its fields are read, and the returned reference is that same
// record.
TCacheMethod& TClassLoader::LoadMethod(const std::string& var) {
    // The variable's name becomes code on the server.
    CheckServerName(TServerName::Variable, var);
    TServerRequests& requests = server_.Requests();
    TCacheClass& cls = server_.Model();
    // One flag picks both the field table and the way the code is fetched, so the two always
    // follow the same dictionary layout.
    const bool newer = server_.Version() > 4;

    M& method = cls.AddMethod(std::string());
    d::ReadFields(requests, newer ? d::MethodNew<M>() : d::MethodOld<M>(), var, method);
    method.HasReturnType = !method.ReturnType.empty();
    method.ReturnKind = TypeKindOf(method.ReturnType);

    if (newer) {
        method.Code = SplitCodeLines(ReadServerStream(requests, var, "Implementation"));
        d::EvaluateFields(requests, d::MethodExtended<M>(), var, method);
    } else {
        // The mode selects the property to read: with var "m" and mode "generator" the expression
        // becomes "m.Generator". A mode that matches no row leaves Code untouched.
        for (const TCodeSource& source : CodeSources) {
            if (method.CodeMode == source.CodeMode) {
                method.Code = SplitCodeLines(requests.GetValue(Format(source.Expression, {var})));
                break;
            }
        }
    }
    return method;
}

// Returns false, without calling LoadMethod, only when the existence check answers "0"; any other
// answer goes on to open and load.
bool TClassLoader::LoadMethodByName(std::string_view name) {
    TServerRequests& requests = server_.Requests();
    const std::string className = QualifyClassName(server_.Model().Name, server_.Version(), "");
    // The id joins class and method with "||", as in "User.Person||Save".
    const std::string id = ServerValueLiteral(className + "||" + std::string(name));
    if (requests.GetValue(Format("##class(%%Dictionary.MethodDefinition).%%Exists($lb(%s))", {id})) == "0")
        return false;
    const std::string var = dictionary::VarMemberObject;
    requests.Execute(Format("s %s=##class(%%Dictionary.MethodDefinition).%%OpenId(%s)", {var, id}));
    LoadMethod(var);
    // Close is given the variable by name, so it runs before Kill removes that variable.
    server_.Close(var);
    requests.Kill(var);
    return true;
}

} // namespace fenrik::classmodel
