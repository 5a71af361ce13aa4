#include "classmodel/ClassServer.h"

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"

namespace fenrik::classmodel {

std::int32_t TClassServer::Version() {
    // Asked the way the connection asks it: the fourth word of the version text, up to its first
    // ".", and 4 when that is no number.
    if (cls_.ServerVersion == -1)
        cls_.ServerVersion = ServerMajorVersion(ServerVersionAnswer(server_));
    return cls_.ServerVersion;
}

double TClassServer::VersionEx() {
    if (cls_.ServerVersionEx == 0) {
        const std::string answer = ServerVersionAnswer(server_);
        cls_.ServerVersionEx = ServerVersionNumber(answer);
        // The same answer gives the major version; it is not asked twice.
        if (cls_.ServerVersion == -1)
            cls_.ServerVersion = ServerMajorVersion(answer);
    }
    return cls_.ServerVersionEx;
}

std::string ClassVarName(std::string_view className) {
    std::string name(className);
    for (char& c : name)
        if (c == ' ' || c == '.')
            c = 'a';
    if (std::size_t p = name.find('%'); p != std::string::npos)
        name.erase(p, 1);
    return "CClass" + name;
}

std::string TClassServer::VarName() const {
    return ClassVarName(cls_.Name);
}

void TClassServer::Progress(const std::string& messageStr, int progress) {
    if (cls_.OnProgress)
        cls_.OnProgress(cls_, messageStr, progress, cls_.Name);
}

void TClassServer::CheckedObjectCall(const std::string& var, const char* method, const char* statusVar,
                                     const char* message, const std::string& onSuccess) {
    // The variable name becomes code: refuse anything but a plain local name.
    CheckServerName(TServerName::Variable, var);
    std::string call = Format("s %s=%s.%s()", {statusVar, var, method});
    if (!onSuccess.empty())
        call += Format(" i %s=1 %s", {statusVar, onSuccess});
    server_.Execute(call);
    std::string status = server_.GetValue(statusVar);
    if (status.empty() || status.front() != '1') {
        std::string error = StatusErrorText(server_, statusVar);
        throw ETarvelUserError(Format(message, {var, error}));
    }
}

void TClassServer::Close(const std::string& var) {
    CheckedObjectCall(var, "%Close", "CacheConnectClosing", text::kCannotCloseObject);
    if (Version() > 4)
        server_.SetValue(var, std::string());
}

void TClassServer::Save(const std::string& var) {
    CheckedObjectCall(var, "%Save", "CacheConnectSaving", text::kCannotSaveObject);
}

TCacheMethod* TClassServer::FindMethod(std::string_view name) {
    if (TCacheMethod* method = cls_.FindMethod(name))
        return method;
    // A fully loaded model holds every method the server has.
    if (!cls_.FullyLoaded && TClassLoader(server_, cls_).LoadMethodByName(name))
        return cls_.FindMethod(name);
    return nullptr;
}

void TClassServer::SaveThen(const std::string& var, const std::string& onSuccess) {
    CheckedObjectCall(var, "%Save", "CacheConnectSaving", text::kCannotSaveObject, onSuccess);
}

} // namespace fenrik::classmodel
