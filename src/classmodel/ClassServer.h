#pragma once
// The talking side of a class model, shared by the loader and the savers: the server the model is
// read from and written to, the version that picks the dictionary's field lists, the variable that
// holds the opened definition and the checked %Close and %Save calls. The model keeps what was
// found out (the connection, the versions) as data; this object asks and sends.

#include "serverlink/ServerRequests.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fenrik {

class TCacheClass;

namespace classmodel {

class TClassServer {
public:
    // server becomes the model's connection (TCacheClass::SetConnection).
    TClassServer(TServerRequests& server, TCacheClass& cls);
    // The model's own connection; raises EMConnectError when it has none.
    explicit TClassServer(TCacheClass& cls);

    TServerRequests& Requests() const { return server_; }
    TCacheClass& Model() const { return cls_; }

    // The major version, asked once per connection and kept in the model. Raises the connection's
    // errors.
    std::int32_t Version();
    // Major + minor / 10; its answer gives the major version too.
    double VersionEx();

    // The server variable that holds the opened class definition.
    std::string VarName() const;

    // The model's progress event, for the class's name.
    void Progress(const std::string& messageStr, int progress);

    // Closes / saves the server object held by the variable var, checking the status; raises
    // ETarvelUserError with the server's error text when the server refuses.
    void Close(const std::string& var);
    void Save(const std::string& var);
    // Saves it and, in the same request and only when the save succeeded, runs onSuccess.
    void SaveThen(const std::string& var, const std::string& onSuccess);

private:
    // Calls the object's method, which answers a status, into statusVar; a status other than
    // success raises message filled with the variable and the server's error text.
    void CheckedObjectCall(const std::string& var, const char* method, const char* statusVar,
                           const char* message, const std::string& onSuccess = {});

    TServerRequests& server_;
    TCacheClass& cls_;
};

// The server variable for a class of that name ("CClass" and the name with blanks and dots as "a",
// without its "%").
std::string ClassVarName(std::string_view className);

} // namespace classmodel
} // namespace fenrik
