#pragma once
// The main window's save of a class (TClassServer::SaveForm): the design into its methods, the
// class opened or created through the older class-definition interface, the header, methods and
// properties written as nodes of ^oddDEF, then, through the reopened dictionary object, every
// header keyword, member field and storage those nodes leave out (DictionaryWrite.h), what the
// model no longer has removed, and the class's own edit lock released. The saver stands apart from the model:
// it is handed the request interface and the model to write.

#include "classmodel/ClassServer.h"
#include "serverlink/ServerRequests.h"

#include <string_view>

namespace fenrik {

class TCacheClass;

namespace classmodel {

class TFormClassSaver {
public:
    TFormClassSaver(TServerRequests& server, TCacheClass& cls) : server_(server, cls) {}

    // Writes the class back in place; then clears Modified and releases the class's edit lock.
    // Raises ETarvelUserError for a name that cannot reach server text and the server's errors; a
    // failed save leaves the class modified and its description on the server as it was.
    bool Save();

private:
    TClassServer server_;
};

// The generated methods whose nodes the save kills before writing them again.
bool IsResetMethod(std::string_view name);

// "DesignDefinition" followed by a decimal number from 1: a continuation of a long design.
bool IsDesignContinuationName(std::string_view name);

} // namespace classmodel
} // namespace fenrik
