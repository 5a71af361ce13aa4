#pragma once
// The talking side of a class model, shared by the loader and the savers: the server the model is
// read from and written to, the version that picks the dictionary's field lists, the variable that
// holds the opened definition, the checked %Close and %Save calls, the class's own BLOBs and
// delete, and the whole load, saves and CDL export. The model keeps the versions found out as data
// (its CDL text depends on them); this object asks and sends.

#include "classmodel/ClassMembers.h"
#include "serverlink/ServerRequests.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fenrik {

class TCacheClass;
struct TBlobNameOwner;

namespace classmodel {

class TClassServer {
public:
    TClassServer(TServerRequests& server, TCacheClass& cls) : server_(server), cls_(cls) {}

    TServerRequests& Requests() const { return server_; }
    TCacheClass& Model() const { return cls_; }

    // The major version the model carries, else asked once and kept in the model. Raises the
    // connection's errors.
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

    // The BLOBs under the class's names are touched only when no other document claims the name
    // (BlobNames.h); they need the socket connection (StoredDesign.cpp). Reads the older design kept
    // under the name; nothing when there is none.
    void ReadDesignBlob(const std::string& name, std::string& stream);
    // Deletes every BLOB registered under exactly the name.
    void DeleteDesignBlob(const std::string& name);
    // Deletes the BLOBs of the class's stored reports ("C.TRVReport.R").
    void DeleteAllDesignBlobs();
    // Deletes the class on the server under the name it was loaded with, then, with withDesign,
    // its design and report BLOBs.
    void DeleteClass(bool withDesign);

    // Fills the model from the class dictionary (TClassLoader::Load).
    void Load(bool headerAndStoragesOnly);
    // Writes the class through the class-definition objects from the model alone (ClassSave.h).
    bool Save();
    // Writes the class back in place the way the form designer saves it (FormClassSave.h).
    bool SaveForm();
    // The model's method of that name; on a class not fully loaded, one the model lacks is read
    // from the server first. None when the server has none either.
    TCacheMethod* FindMethod(std::string_view name);
    // The class as CDL text, appended to list (TCacheClass::ExportCDL), the versions asked first
    // and a design method the model lacks read first.
    void ExportCDL(TStringList& list);

private:
    // Calls the object's method, which answers a status, into statusVar; a status other than
    // success raises message filled with the variable and the server's error text.
    void CheckedObjectCall(const std::string& var, const char* method, const char* statusVar,
                           const char* message, const std::string& onSuccess = {});
    // Deletes the BLOBs registered under exactly the name, unless another document claims it.
    void DeleteOwnBlobs(const std::string& name, const TBlobNameOwner& self);

    TServerRequests& server_;
    TCacheClass& cls_;
};

// The server variable for a class of that name ("CClass" and the name with blanks and dots as "a",
// without its "%").
std::string ClassVarName(std::string_view className);

} // namespace classmodel
} // namespace fenrik
