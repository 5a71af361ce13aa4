#pragma once
// The class dictionary over ^oddDEF: %Dictionary.ClassDefinition and its member classes, and the
// older front %ClassDefinition. Objects are views of the nodes: a property read goes to the node
// unless the object changed it, and %Save() writes only what the object changed, so nodes the
// program sets directly between opening and saving survive.
//
// Layout: ^oddDEF(class,field) for the class, ^oddDEF(class,kind,member,field) for its members
// (kinds "a" properties, "m" methods, "q" queries, "p" parameters, "i" indices, "s" storages,
// "t" triggers, "f" foreign keys, "j" projections, "u" UDL texts), and nested collections of
// storages under their field name. A few fields have fixed numeric nodes that the program writes
// directly (class 4 description, 60 super classes; method 4, 23, 27, 30 code lines, 32, 42, 51,
// 70; property 4, 5, 31); every other field is kept under its own name.

#include <string>
#include <vector>

#include "emulator/Objects.h"

namespace fenrik::emu {

inline constexpr char kDictGlobal[] = "oddDEF";
inline constexpr char kCompiledGlobal[] = "oddCOM";

// Classes whose names begin with "%" live in "%SYS" and are seen from every namespace.
std::string ClassNamespace(const std::string& cls, const std::string& currentNs);

// A class name as the dictionary takes it: dotted identifiers, an optional leading "%".
bool ValidClassName(const std::string& name);
bool ClassDefined(GlobalStore& store, const std::string& ns, const std::string& cls);
// A field of the class header ("Super", "Description", "ClassType" ...).
std::string ClassField(GlobalStore& store, const std::string& ns, const std::string& cls,
                       const std::string& field);
void SetClassField(GlobalStore& store, const std::string& ns, const std::string& cls,
                   const std::string& field, const Value& v);
// A field of a member: kind is the member collection ("Methods", "Properties", "Parameters" ...).
void SetMemberField(GlobalStore& store, const std::string& ns, const std::string& cls,
                    const std::string& kind, const std::string& member, const std::string& field,
                    const Value& v);
void SetMethodCode(GlobalStore& store, const std::string& ns, const std::string& cls,
                   const std::string& method, const std::vector<std::string>& lines);
std::vector<std::string> MemberNames(GlobalStore& store, const std::string& ns, const std::string& cls,
                                     const std::string& kind);
std::vector<std::string> MethodCode(GlobalStore& store, const std::string& ns, const std::string& cls,
                                    const std::string& method);
// Every class defined in the namespace, with the "%" classes, in name order.
std::vector<std::string> ClassNames(GlobalStore& store, const std::string& ns);
// The stamp of TimeChanged and TimeCreated: $HOROLOG of now.
std::string DictionaryStamp();

void InstallDictionary(ClassHost& host);

} // namespace fenrik::emu
