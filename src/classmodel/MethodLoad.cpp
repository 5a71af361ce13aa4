// Reading one method from an opened method object of the server's dictionary, and one method of
// the class by name.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "platform/Errors.h"
#include "serverlink/DictionaryFields.h"
#include "serverlink/Helpers.h"
#include "serverlink/NameGrammar.h"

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

TCacheMethod& TClassLoader::LoadMethod(const std::string& var) {
    // The variable's name becomes code on the server.
    CheckServerName(TServerName::Variable, var);
    cls_.SetConnection(&server_);
    const bool newer = cls_.GetServerVersion() > 4;

    M& method = cls_.AddMethod(std::string());
    d::ReadFields(server_, newer ? d::MethodNew<M>() : d::MethodOld<M>(), var, method);
    method.HasReturnType = !method.ReturnType.empty();
    method.ReturnKind = TypeKindOf(method.ReturnType);

    if (newer) {
        method.Code = SplitLines(ReadServerStream(server_, var, "Implementation"));
        d::EvaluateFields(server_, d::MethodExtended<M>(), var, method);
    } else {
        for (const TCodeSource& source : CodeSources) {
            if (method.CodeMode == source.CodeMode) {
                method.Code = SplitLines(server_.GetValue(Format(source.Expression, {var})));
                break;
            }
        }
    }
    return method;
}

bool TClassLoader::LoadMethodByName(std::string_view name) {
    cls_.SetConnection(&server_);
    const std::string className = QualifyClassName(cls_.Name, cls_.GetServerVersion(), "");
    const std::string id = ServerValueLiteral(className + "||" + std::string(name));
    if (server_.GetValue(Format("##class(%%Dictionary.MethodDefinition).%%Exists($lb(%s))", {id})) == "0")
        return false;
    const std::string var = dictionary::VarMemberObject;
    server_.Execute(Format("s %s=##class(%%Dictionary.MethodDefinition).%%OpenId(%s)", {var, id}));
    LoadMethod(var);
    cls_.CloseServerObject(var);
    server_.Kill(var);
    return true;
}

} // namespace fenrik::classmodel

namespace fenrik {

TCacheMethod& TCacheClass::LoadMethod(const std::string& var) {
    return classmodel::TClassLoader(Server(), *this).LoadMethod(var);
}

bool TCacheClass::LoadMethodByName(std::string_view name) {
    // A model without a connection (read from a file, a snapshot) has nobody to ask.
    if (!Connection)
        return false;
    return classmodel::TClassLoader(*Connection, *this).LoadMethodByName(name);
}

} // namespace fenrik
