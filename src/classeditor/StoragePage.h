#pragma once
// The Storage page apart from its widgets: the storages of the current class, new ones with their
// default globals, renames and type changes, deletion, the storage-class pick list and the
// property list the storage editors choose from. Every change takes the class's edit lock first;
// a refused lock changes nothing.

#include "classmodel/Storage.h"

#include <string>
#include <vector>

namespace fenrik {

class TCacheClass;
class TClassEditorHost;
class TClassExplorer;
class TClassList;

// The four globals a new storage starts with.
struct TStorageGlobals {
    std::string DataLocation, IdLocation, IndexLocation, StreamLocation;
    bool operator==(const TStorageGlobals&) const = default;
};

// By the server version: the old "^oo" globals below 4.2, a stream global from 5.
TStorageGlobals DefaultStorageGlobals(const std::string& className, double versionNumber, int majorVersion);

// "Default" for a class without storages, else the first "NewStorage%d" no storage has (in any
// letter case), counting up to 1000 and taking 1000 even when that name is used.
std::string NewStorageName(const TStorageDefinitions& storages);

// The subclasses of base among the listed classes, depth first in list order; base itself is not
// listed, and a class that comes round again is not walked twice.
std::vector<std::string> StorageSubclasses(const TClassList& classes, const std::string& base,
                                           int majorVersion);

// The class-type choice of the page: 1 serial, 2 persistent, 3 datatype, 4 view (from 4.2), else 0.
int StorageClassType(const TCacheClass& cls, double versionNumber);

// Which dialog edits a storage.
enum class TStorageEditorKind { None, Storage, SQLStorage };
TStorageEditorKind StorageEditorFor(const std::string& type, int majorVersion);

class TStoragePage {
public:
    TStoragePage(TClassEditorHost& host, TClassExplorer& explorer);

    // The storage types a typed type must be one of; nothing fills them, so typed types are ignored.
    std::vector<std::string> FPersistentStorageTypes;
    std::vector<std::string> FSerialStorageTypes;
    void ClassModelCleared();

    // The class of the current class node and its storages; none without a current class.
    TCacheClass* CurrentClass() const;
    TStorageDefinitions* GetCurrentStorageDefinitions() const;

    // Appends a storage with its defaults; none when the class's lock was refused.
    TStorageDefinition* NewStorage();
    // Asks first; true when the storage at index went.
    bool DeleteStorage(int index);
    // Column 0 of the grid: raises on a name another storage has (any letter case); true when the
    // name changed.
    bool RenameStorage(int index, const std::string& name);
    // Column 1 of the grid with the page's class type; true when the type changed.
    bool ChangeStorageType(int index, const std::string& type, int classType);
    void SetStorageName(TStorageDefinition& storage, const std::string& name);
    void SetStorageType(TStorageDefinition& storage, const std::string& type);
    static void ClearStorageDefinitions(TStorageDefinition& storage);

    // The pick list of column 1: storage classes for a persistent class (2), serial states otherwise.
    std::vector<std::string> StorageTypePickList(int classType) const;
    // The types offered by an editor's type combo for the class type.
    const std::vector<std::string>& StorageTypes(int classType) const {
        return classType == 2 ? FPersistentStorageTypes : FSerialStorageTypes;
    }
    // "name=kind" of every property of the class and its supers, supers first, "%" names left out.
    std::vector<std::string> CollectStorageProperties(const std::string& className);
    // Fills the inherited-properties folder of the current class node (nothing in this edition).
    void FillInheritedProperties();

    // Takes the class's lock, then writes the edited copy into the storage; false when refused.
    bool CommitStorage(TStorageDefinition& storage, const TStorageDefinition& copy, bool sqlStorage);

    TStorageEditorKind EditorFor(const TStorageDefinition& storage) const;
    double VersionNumber() const;
    int MajorVersion() const;

private:
    bool Lock();
    void Collect(const std::string& className, std::vector<std::string>& lines,
                 std::vector<std::string>& seen);

    TClassEditorHost& host_;
    TClassExplorer& explorer_;
};

} // namespace fenrik
