#pragma once
// Every class definition the class editor has touched, in registration order, with an index from
// the registered name to the position, and the names of the classes that carry a form design.
// The list owns its classes. Names are looked up after the class-name rule of the server version.

#include "classmodel/CacheClass.h"
#include "serverlink/Hash.h"

#include <memory>
#include <string>
#include <vector>

namespace fenrik {


class TClassList {
public:
    TClassList();
    ~TClassList();
    TClassList(const TClassList&) = delete;
    TClassList& operator=(const TClassList&) = delete;

    // The major version the names are normalised for.
    void SetServerMajorVersion(int version) { majorVersion_ = version; }
    int ServerMajorVersion() const { return majorVersion_; }

    int Count() const { return static_cast<int>(ClassList.size()); }
    TCacheClass& At(int i) const { return *ClassList.at(static_cast<std::size_t>(i)); }

    // Appends the class under its name.
    TCacheClass& AddClassToModel(std::unique_ptr<TCacheClass> cls);
    // The registered class of that name (normalised first, unless asked not to; the retired
    // "%Library.CacheString" is looked up as "%String"), or none.
    TCacheClass* FindClass(const std::string& name, bool normalise = true) const;
    // Takes the class out of the list, the index and the form class names (its design mark is set
    // when its name was there) and frees it.
    void RemoveClass(TCacheClass& cls);
    // Renames the index key and the class; raises EHashFindError when the old name is no key.
    void RenameClassInModel(TCacheClass& cls, const std::string& newName);
    // Frees every class and empties the index.
    void ClearClassModel();

    std::string GetClassNamesText() const;
    // The short name in the reference class's package, when only that one is registered.
    std::string ResolveClassName(const std::string& referenceName, const std::string& shortName,
                                 double serverVersionNumber) const;
    static std::string ClassPackageName(const std::string& name);

    bool IsFormClassName(const std::string& name) const;
    void AddFormClassName(const std::string& name);
    void RemoveFormClassName(const std::string& name);

    std::vector<std::unique_ptr<TCacheClass>> ClassList;
    TIntegerHash ClassIndex;
    std::vector<std::string> FormClassNames;

private:
    int majorVersion_ = 5;
};

} // namespace fenrik
