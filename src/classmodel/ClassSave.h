#pragma once
// The full save of a class (TClassServer::Save): the class written through the server's
// class-definition objects from the model alone, header, every member, every storage with its SQL
// maps, in place. What the server already holds is opened and overwritten, what it lacks is
// created, and only once all is written and saved is what the model lacks deleted. A class renamed
// in the model is written under its new name before the old one is deleted. The saver stands apart
// from the model: it is handed the request interface and the model to write.

#include "classmodel/ClassServer.h"
#include "serverlink/ServerRequests.h"

#include <string>

namespace fenrik {

class TCacheClass;
class TStorageDefinition;

namespace classmodel {

class TClassSaver {
public:
    TClassSaver(TServerRequests& server, TCacheClass& cls) : server_(server, cls) {}

    // Writes the class; then clears Modified and sets OldName. Raises ETarvelUserError for a name
    // that cannot reach server text and for the first status the server refuses, and the
    // connection's errors; a failed save deletes nothing the model has and leaves it modified.
    bool Save();

    // The storage step alone, on the class object held in classVar, for a class new to the server.
    void SaveStorages(const std::string& classVar);
    // The SQL maps of one SQL storage held in storageVar, new to the server.
    void SaveSQLMaps(const std::string& classVar, const std::string& storageVar,
                     const TStorageDefinition& storage);

private:
    TClassServer server_;
};

} // namespace classmodel
} // namespace fenrik
