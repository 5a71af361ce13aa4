#pragma once
// Pieces of the class loader shared by the loader, the method reader and the design store: field
// lists as data tables (which $LIST position goes into which field of a record), the reading of
// a server text stream in several reads, and the class-name check that guards every text built
// from a class name.

#include "serverlink/ListCodec.h"
#include "serverlink/ServerRequests.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fenrik::classmodel {

// Where one element of a read $LIST goes: a text is taken as it is, a number is the element's
// text as an integer (0 when it is not one), a flag is set when that integer is not 0.
template <typename T> struct TFieldBinding {
    int Pos; // counted from 1, as on the server
    std::variant<std::string T::*, bool T::*, std::int32_t T::*> Target;
};

// A field list as sent (its first "%s" is the receiving variable, every further "%s" the object
// read) and the fields its elements fill. Elements written as "" in the list have no binding.
template <typename T> struct TFieldList {
    const char* Format;
    std::vector<TFieldBinding<T>> Fields;
};

// The element as an integer; 0 when it is not one.
std::int64_t ListInteger(const TCacheList& list, int pos);
inline bool ListFlag(const TCacheList& list, int pos) {
    return ListInteger(list, pos) != 0;
}

template <typename T>
void ApplyFields(const TCacheList& list, const std::vector<TFieldBinding<T>>& fields, T& target) {
    for (const TFieldBinding<T>& f : fields) {
        if (auto text = std::get_if<std::string T::*>(&f.Target))
            target.** text = list.GetItem(f.Pos);
        else if (auto flag = std::get_if<bool T::*>(&f.Target))
            target.** flag = ListFlag(list, f.Pos);
        else if (auto number = std::get_if<std::int32_t T::*>(&f.Target))
            target.** number = static_cast<std::int32_t>(ListInteger(list, f.Pos));
    }
}

// The format with its first "%s" filled by first and every further "%s" by rest; "%%" gives one
// percent sign. Both names must already be known to be plain variable names.
std::string FillFieldFormat(std::string_view format, std::string_view first, std::string_view rest);

// Executes the field list into the item variable and decodes its value.
TCacheList ReadFieldList(TServerRequests& server, const char* format, const std::string& object);
// Evaluates an expression whose every "%s" is the object and decodes the $LIST answer.
TCacheList EvaluateList(TServerRequests& server, const char* format, const std::string& object);

// Reads a server stream of the object: sizeCommand (the size into "TempStream", then a rewind)
// and readExpression (one read of up to "TempStream" characters) are each filled with the object
// and the variable. Reads until the size is reached or a read gives nothing, so a text longer
// than one read is never cut.
std::string ReadServerStream(TServerRequests& server, const char* sizeCommand, const char* readExpression,
                             const std::string& object);

// A class name the server's class dictionary accepts: an optional "%" first, then one or more
// "."-separated parts, each a letter followed by letters and digits (Latin letters and those of
// the Cyrillic code page). Anything else is refused before it reaches server text.
bool IsValidClassName(std::string_view name);

// done / total as a percentage, rounded to the nearest integer with halves to even.
int ProgressPercent(int done, int total);

} // namespace fenrik::classmodel
