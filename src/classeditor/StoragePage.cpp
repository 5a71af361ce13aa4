// The Storage page's rules over the class model.

#include "classeditor/StoragePage.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/StorageStrings.h"
#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerText.h"

#include <algorithm>
#include <functional>

namespace fenrik {

namespace {

// The trimmed entries of a super-class list.
std::vector<std::string> SuperEntries(const std::string& super) {
    // Entries that are blank after trimming stay in the result, so a caller that looks classes up
    // must skip them, as Collect does.
    const TCachePiece pieces(super, ',');
    std::vector<std::string> entries;
    for (int i = 0; i < pieces.Count(); ++i)
        entries.emplace_back(Trim(pieces.GetPiece(i)));
    return entries;
}

// The match is exact, letter case included, so class names need one common spelling before they
// are compared here.
bool Contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace

// Data and IDs share one global. For "Person" at version 5 the result is "^PersonD" twice,
// "^PersonI" and "^PersonS"; at 4.1 it is "^ooPersonD" twice, "^ooPersonI" and an empty stream
// location.
TStorageGlobals DefaultStorageGlobals(const std::string& className, double versionNumber, int majorVersion) {
    TStorageGlobals g;
    const bool old = versionNumber < 4.2;
    g.DataLocation = Format(old ? text::kOldDataGlobal : text::kDataGlobal, {className});
    g.IdLocation = g.DataLocation;
    g.IndexLocation = Format(old ? text::kOldIndexGlobal : text::kIndexGlobal, {className});
    if (majorVersion >= 5)
        g.StreamLocation = Format(text::kStreamGlobal, {className});
    return g;
}

std::string NewStorageName(const TStorageDefinitions& storages) {
    if (storages.Count() == 0)
        return text::kFirstStorageName;
    // Ignores letter case like the check in RenameStorage, so a proposed name is not one that a
    // rename would reject. With "Default" and "newstorage1" present, the loop below stops at
    // "NewStorage2".
    auto taken = [&](const std::string& name) {
        for (int i = 0; i < storages.Count(); ++i)
            if (SameText(storages.GetItem(i).Name, name))
                return true;
        return false;
    };
    int n = 1;
    // The limit is tested before the name, so the loop ends at the maximum whatever the storages
    // are called.
    while (n < text::kNewMemberNumberMax && taken(Format(text::kNewStorageName, {std::int64_t{n}})))
        ++n;
    return Format(text::kNewStorageName, {std::int64_t{n}});
}

std::vector<std::string> StorageSubclasses(const TClassList& classes, const std::string& base,
                                           int majorVersion) {
    std::vector<std::string> result;
    std::vector<std::string> walked;
    // A std::function because the lambda calls itself by name. Each step scans the whole class
    // list for direct subclasses of parent and goes into a find before it looks further: with B
    // and D under the base, C under B and list order B, D, C, the result is B, C, D.
    const std::function<void(const std::string&)> walk = [&](const std::string& parent) {
        if (Contains(walked, parent))
            return;
        // Recorded before the scan, so a cycle of super classes that leads back to parent ends at
        // the test above instead of recursing without end.
        walked.push_back(parent);
        for (int i = 0; i < classes.Count(); ++i) {
            const TCacheClass& cls = classes.At(i);
            for (const std::string& super : SuperEntries(cls.Super)) {
                if (NormalizeClassName(super, majorVersion) != parent)
                    continue;
                const std::string name = NormalizeClassName(cls.Name, majorVersion);
                // Leaves out the base when a cycle makes it its own descendant, and keeps a class
                // reached through two supers from being listed twice.
                if (name != NormalizeClassName(base, majorVersion) && !Contains(result, name)) {
                    result.push_back(name);
                    walk(name);
                }
                // One matching super is enough; the remaining entries of this class cannot add
                // anything for the same parent.
                break;
            }
        }
    };
    walk(NormalizeClassName(base, majorVersion));
    return result;
}

// The first flag that is set wins, so a class marked both Serial and Persistent gives 1. A view
// below 4.2 falls through to 0.
int StorageClassType(const TCacheClass& cls, double versionNumber) {
    if (cls.Serial)
        return 1;
    if (cls.Persistent)
        return 2;
    if (cls.Datatype)
        return 3;
    if (cls.View && versionNumber >= 4.2)
        return 4;
    return 0;
}

// Both sides are normalized for the same major version, so the type is not compared as typed.
// Object storage and serial state share one editor; a type that matches none of the three names
// has no editor.
TStorageEditorKind StorageEditorFor(const std::string& type, int majorVersion) {
    const std::string normal = NormalizeClassName(type, majorVersion);
    if (normal == NormalizeClassName(text::kCacheStorage, majorVersion) ||
        normal == NormalizeClassName(text::kCacheSerialState, majorVersion))
        return TStorageEditorKind::Storage;
    if (normal == NormalizeClassName(text::kCacheSQLStorage, majorVersion))
        return TStorageEditorKind::SQLStorage;
    return TStorageEditorKind::None;
}

TStoragePage::TStoragePage(TClassEditorHost& host, TClassExplorer& explorer)
    : host_(host), explorer_(explorer) {}

// Once both lists are empty, ChangeStorageType turns down every type for class types 1 and 2.
void TStoragePage::ClassModelCleared() {
    FPersistentStorageTypes.clear();
    FSerialStorageTypes.clear();
}

double TStoragePage::VersionNumber() const {
    return host_.GetServerVersionNumber();
}

int TStoragePage::MajorVersion() const {
    return host_.ServerMajorVersion();
}

// Looked up from the tree on each call, so the answer follows the selection. Callers must test for
// null, and should not keep the pointer across a change of the current node.
TCacheClass* TStoragePage::CurrentClass() const {
    TClassTreeNode* node = explorer_.CurrentClassNode();
    return node ? NodeClass(node->Data()) : nullptr;
}

TStorageDefinitions* TStoragePage::GetCurrentStorageDefinitions() const {
    TCacheClass* cls = CurrentClass();
    return cls ? &cls->Storages : nullptr;
}

// False both when there is no current class and when the explorer refuses. Callers ask for it
// after their own checks and questions, so a rejected or cancelled edit does not mark the class
// modified.
bool TStoragePage::Lock() {
    TCacheClass* cls = CurrentClass();
    return cls && explorer_.SetClassModified(*cls, true);
}

TStorageDefinition* TStoragePage::NewStorage() {
    TCacheClass* cls = CurrentClass();
    if (!cls || !Lock())
        return nullptr;
    // Chosen before AddStorage: the new storage must not be counted, or the first one would not be
    // called "Default".
    const std::string name = NewStorageName(cls->Storages);
    TStorageDefinition& storage = cls->AddStorage(name);
    storage.ClassName = cls->Name;
    storage.Type = NormalizeClassName(text::kCacheStorage, MajorVersion());
    const TStorageGlobals g = DefaultStorageGlobals(cls->Name, VersionNumber(), MajorVersion());
    storage.DataLocation = g.DataLocation;
    storage.IdLocation = g.IdLocation;
    storage.IndexLocation = g.IndexLocation;
    storage.StreamLocation = g.StreamLocation;
    return &storage;
}

bool TStoragePage::DeleteStorage(int index) {
    TStorageDefinitions* storages = GetCurrentStorageDefinitions();
    if (!storages || index < 0 || index >= storages->Count())
        return false;
    // The question comes first and || stops at a "no", so a cancelled deletion leaves the class
    // unlocked and unmodified.
    if (!AskYesNo(text::kDeleteStorageQuestion) || !Lock())
        return false;
    storages->Delete(index);
    return true;
}

bool TStoragePage::RenameStorage(int index, const std::string& name) {
    TStorageDefinitions* storages = GetCurrentStorageDefinitions();
    if (!storages || index < 0 || index >= storages->Count())
        return false;
    // Skipping the storage's own index lets a user change just the letter case of its name, such
    // as "default" to "Default". The error is raised before the lock is taken.
    for (int i = 0; i < storages->Count(); ++i)
        if (i != index && SameText(storages->GetItem(i).Name, name))
            throw ETarvelUserError(text::kStorageExists);
    TStorageDefinition& storage = storages->GetItem(index);
    if (storage.Name == name || !Lock())
        return false;
    SetStorageName(storage, name);
    return true;
}

bool TStoragePage::ChangeStorageType(int index, const std::string& type, int classType) {
    TStorageDefinitions* storages = GetCurrentStorageDefinitions();
    if (!storages || index < 0 || index >= storages->Count())
        return false;
    // Only class types 1 and 2 are checked against their list; other class types pass with
    // whatever type was given.
    if ((classType == 2 && !Contains(FPersistentStorageTypes, type)) ||
        (classType == 1 && !Contains(FSerialStorageTypes, type)))
        return false;
    TStorageDefinition& storage = storages->GetItem(index);
    if (storage.Type == type)
        return false;
    // Only these three collections are lost by a type change, so a storage that has none of them
    // is changed without a question.
    const bool hasContent = storage.DataDefinitions.Count() > 0 || storage.IndexDefinitions.Count() > 0 ||
                            storage.SQLMaps.Count() > 0;
    if (hasContent && !AskYesNo(text::kChangeStorageTypeQuestion))
        return false;
    if (!Lock())
        return false;
    SetStorageType(storage, type);
    return true;
}

// Checks nothing and takes no lock; RenameStorage does both before it calls this.
void TStoragePage::SetStorageName(TStorageDefinition& storage, const std::string& name) {
    storage.Name = name;
}

// Type and definitions change together, so the definitions of the old type do not stay under the
// new one. It clears even when the type is the same; ChangeStorageType returns before that case.
void TStoragePage::SetStorageType(TStorageDefinition& storage, const std::string& type) {
    storage.Type = type;
    ClearStorageDefinitions(storage);
}

// Name, type and the global locations stay. No lock is taken, so the caller must hold it.
void TStoragePage::ClearStorageDefinitions(TStorageDefinition& storage) {
    storage.SQLMaps.Clear();
    storage.DataDefinitions.Clear();
    storage.IndexDefinitions.Clear();
}

// Worked out from the class list on each call, independent of the two type lists that
// ChangeStorageType checks against.
std::vector<std::string> TStoragePage::StorageTypePickList(int classType) const {
    return StorageSubclasses(explorer_.Classes(),
                             classType == 2 ? text::kStorageBase : text::kSerialStateBase, MajorVersion());
}

std::vector<std::string> TStoragePage::CollectStorageProperties(const std::string& className) {
    std::vector<std::string> lines;
    std::vector<std::string> seen;
    Collect(className, lines, seen);
    return lines;
}

// Goes depth first through the supers in their listed order, then adds the class's own properties.
// For A with supers B and C the lines of B come first, then those of C, then those of A. The seen
// list is shared by the whole recursion.
void TStoragePage::Collect(const std::string& className, std::vector<std::string>& lines,
                           std::vector<std::string>& seen) {
    // Loading comes before the lookup because the super list and properties are read from the
    // class found. A class still not found after it adds no lines.
    explorer_.LoadClass(className, false);
    TCacheClass* cls = explorer_.FindRegisteredClass(className);
    // A class met again (a super class cycle) adds nothing twice.
    if (!cls || Contains(seen, cls->Name))
        return;
    seen.push_back(cls->Name);
    for (const std::string& entry : SuperEntries(cls->Super)) {
        if (entry.empty())
            continue;
        // An entry is resolved from the class that names it, since the same short name can mean
        // another class elsewhere.
        const std::string super =
            NormalizeClassName(explorer_.ResolveClassName(cls->Name, entry), MajorVersion());
        if (explorer_.FindClass(super))
            Collect(super, lines, seen);
    }
    for (int i = 0; i < cls->Properties.Count(); ++i) {
        const TCacheProperty& p = cls->Properties[i];
        // The test for an empty name must come first, as it guards the look at the first
        // character. StoragePickers and PropertyNames split these lines again at the first "=".
        if (!p.Name.empty() && p.Name[0] != '%')
            lines.push_back(p.Name + "=" + std::string(CollectionWord(p.Collection)));
    }
}

void TStoragePage::FillInheritedProperties() {
    const std::string& className = host_.CurrentClassName();
    if (TClassTreeNode* folder = explorer_.FindClassTreeNode(TClassNodeKind::InheritedProperties, className,
                                                             nullptr, text::kInheritedFolder)) {
        // Lives in this block so that it spans the whole fill of the folder and ends with it.
        TTreeUpdate update(explorer_.ClassTree());
        explorer_.FillInheritedNode(className, TClassNodeKind::Property, folder);
    }
}

bool TStoragePage::CommitStorage(TStorageDefinition& storage, const TStorageDefinition& copy,
                                 bool sqlStorage) {
    // The lock is for the current class, so storage must be one of its storages. The copy must be
    // a separate object: for an SQL storage the clearing below would otherwise empty it before
    // Assign reads it.
    if (!Lock())
        return false;
    // The SQL editor empties the storage's collections before it takes the copy; Assign replaces
    // them all the same, so both editors end in the same place.
    if (sqlStorage)
        ClearStorageDefinitions(storage);
    storage.Assign(copy);
    return true;
}

TStorageEditorKind TStoragePage::EditorFor(const TStorageDefinition& storage) const {
    return StorageEditorFor(storage.Type, MajorVersion());
}

} // namespace fenrik
