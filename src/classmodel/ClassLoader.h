#pragma once
// Reading a class model from the server's class dictionary. The loader stands apart from the model:
// it is handed the request interface and the model to fill, as a file reader is handed the file
// and the document. Its field tables are the dictionary's own (serverlink/DictionaryFields.h),
// which the class-query runner reads through too.

#include "classmodel/ClassServer.h"
#include "serverlink/ServerRequests.h"

#include <string>
#include <string_view>

namespace fenrik {

class TCacheClass;
struct TCacheMethod;

namespace classmodel {

class TClassLoader {
public:
    TClassLoader(TServerRequests& server, TCacheClass& cls) : server_(server, cls) {}

    // Fills the model from the dictionary: the header, every member kind, the storage tree, then
    // the design and the form flags. The model's name is used as it stands: whoever registers the
    // model names it as the server does (NormalizeClassName), once. The reload after a compile
    // passes true: the member lists stay, the header, storages, design and form flags are read again. Raises
    // ETarvelUserError for a name that is no class name, ECacheObjectError when the server cannot open the
    // class, and the connection's errors; what was read before a failure stays in the model.
    void Load(bool headerAndStoragesOnly);

    // Reads the method object held by the server variable var into a new method of the model.
    TCacheMethod& LoadMethod(const std::string& var);
    // Reads one method of the class by name; false when the server does not know it.
    bool LoadMethodByName(std::string_view name);

private:
    TClassServer server_;
};

// Reads the stream property of the object ("Implementation", "Content"): its size, a rewind, then
// reads until the size is reached or a read gives nothing, so a text longer than one read is
// never cut.
std::string ReadServerStream(TServerRequests& server, const std::string& object, const char* stream);

// done / total as a percentage, rounded to the nearest integer with halves to even.
int ProgressPercent(int done, int total);

} // namespace classmodel
} // namespace fenrik
