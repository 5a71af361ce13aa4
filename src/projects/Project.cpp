/*
 * Keeps a project in memory as lists of named items and moves it to and from the server through
 * TProjectStorage. Load and Save create a storage object for the one call, choose server class or
 * global by StorageMode, and run the optional handlers around the work. Name and OldName together
 * show a rename: they differ from a change of Name until a save completes. The item methods are
 * thin calls to the by-name templates, which compare names exactly, while name=value lines are
 * matched through SameText. Work through the project's own connection raises an error when none is
 * set.
 */
#include "projects/Project.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "projects/ProjectStorage.h"
#include "projects/Strings.h"
#include "serverlink/Connection.h"

namespace fenrik {

// ---- name=value lines ----

std::string TNameValueList::NameOf(std::string_view line) {
    // Without an equals sign find gives npos and substr takes the whole line, so the line "Title"
    // is its own name.
    return std::string(line.substr(0, line.find('=')));
}

// Splits at the first equals sign only: "a=b=c" has the value "b=c". A line without one has an
// empty value.
std::string TNameValueList::ValueOf(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(line.substr(eq + 1));
}

// Lines without an equals sign are passed over here, although NameOf returns a name for them. Of
// several lines with the same name the first is found.
int TNameValueList::IndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const std::size_t eq = Lines[i].find('=');
        if (eq != std::string::npos && SameText(std::string_view(Lines[i]).substr(0, eq), name))
            return static_cast<int>(i);
    }
    return -1;
}

// A missing name and a line with nothing after the equals sign both give an empty string;
// IndexOfName tells them apart.
std::string TNameValueList::Value(std::string_view name) const {
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueOf(Lines[static_cast<std::size_t>(i)]);
}

// An empty value removes the line instead of storing "name=". Otherwise an existing line is
// replaced where it stands, taking over the spelling of the name passed in, and a new one goes to
// the end.
void TNameValueList::SetValue(std::string_view name, std::string_view value) {
    const int i = IndexOfName(name);
    std::string line = std::string(name) + "=" + std::string(value);
    if (!value.empty()) {
        if (i < 0)
            Lines.push_back(std::move(line));
        else
            Lines[static_cast<std::size_t>(i)] = std::move(line);
    } else if (i >= 0) {
        Lines.erase(Lines.begin() + i);
    }
}

// Removes the first match only; a second line with the same name stays.
bool TNameValueList::DeleteName(std::string_view name) {
    const int i = IndexOfName(name);
    if (i < 0)
        return false;
    Lines.erase(Lines.begin() + i);
    return true;
}

// ---- the project ----

namespace {

template <typename Items> int IndexByName(const Items& items, std::string_view name) {
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i).Name == name)
            return i;
    return -1;
}

// The list is const but its items are not, which is how the const Find methods below can hand out
// items for editing. The item still belongs to the list.
template <typename Item> Item* FindByName(const TProjectItems<Item>& items, std::string_view name) {
    const int i = IndexByName(items, name);
    return i < 0 ? nullptr : &items.GetItem(i);
}

// A new item gets nothing but its name here; its other fields stay as Add leaves them.
template <typename Item> Item& FindOrAddByName(TProjectItems<Item>& items, std::string_view name) {
    if (Item* found = FindByName(items, name))
        return *found;
    Item& item = items.Add();
    item.Name = std::string(name);
    return item;
}

// Returns the position the item had before it was removed, or -1 when there was nothing to delete.
template <typename Item> int DeleteByName(TProjectItems<Item>& items, std::string_view name) {
    const int i = IndexByName(items, name);
    if (i >= 0)
        items.Delete(i);
    return i;
}

} // namespace

// Name copies the argument before OldName takes it by move, which relies on Name being declared
// first in the class. With both equal, a new project does not count as renamed.
TTarvelProject::TTarvelProject(std::string name, TProjectStorageMode storageMode)
    : Name(name), OldName(std::move(name)), StorageMode(storageMode) {}

TTarvelProject::~TTarvelProject() {
    if (OnDestroy) {
        // A destructor must not throw; the handler reports its own failures.
        try {
            OnDestroy(*this, Name);
        } catch (...) {
        }
    }
}

TMConnect& TTarvelProject::RequireConnection() const {
    if (!connection_)
        throw ETarvelUserError(text::kNoConnection);
    return *connection_;
}

// 0 stands for "not asked yet": the first call asks the server and later ones reuse the answer.
int TTarvelProject::ServerVersion() {
    if (serverVersion_ == 0)
        serverVersion_ = RequireConnection().GetServerVersion();
    return serverVersion_;
}

void TTarvelProject::Load() {
    if (OnBeforeLoad) {
        bool cont = true;
        OnBeforeLoad(*this, Name, cont);
        // A refusal by the handler ends the load quietly: nothing is read, OnAfterLoad does not
        // run and Modified keeps its value.
        if (!cont)
            return;
    }
    TProjectStorage storage(*this, RequireConnection());
    // Runs before either way of reading, so the check applies to both storage modes.
    storage.CheckGlobalFormat();
    if (StorageMode == TProjectStorageMode::ServerClass)
        storage.LoadFromServerClass();
    else
        storage.LoadFromGlobal();
    if (OnAfterLoad)
        OnAfterLoad(*this, Name);
    // Cleared last, so changes made while loading or by OnAfterLoad do not mark the project as
    // edited.
    Modified = false;
}

void TTarvelProject::Save(bool force) {
    if (OnBeforeSave) {
        bool cont = true;
        OnBeforeSave(*this, Name, cont);
        if (!cont)
            return;
    }
    TProjectStorage storage(*this, RequireConnection());
    // Asks only when the name changed since the last save and is already taken: OldName "A" and
    // Name "B" with a "B" on the server. The force flag skips the question and the server lookup.
    if (!force && Name != OldName && storage.ProjectExists(Name)) {
        const TModalResult answer =
            UserDialogs().MessageDlg(Format(text::kProjectExistsOverwrite, {Name}),
                                     TMsgDlgType::mtInformation, mbYes | mbNo, ApplicationTitle());
        // Any answer but Yes leaves the project unsaved, with Modified and OldName as they were.
        if (answer != TModalResult::mrYes)
            return;
    }
    if (StorageMode == TProjectStorageMode::ServerClass)
        storage.SaveToServerClass();
    else
        storage.SaveToGlobal();
    // Cleared before the handler runs, the other way round from Load, so a change made by
    // OnAfterSave still counts as unsaved.
    Modified = false;
    if (OnAfterSave)
        OnAfterSave(*this, Name);
    // Set after the handler, which can therefore still read the previous name from OldName.
    OldName = Name;
}

// Setting both names makes the rename test in Save false, so no overwrite question comes up; a
// caller that wants one can ask ProjectExists beforehand.
void TTarvelProject::SaveAs(const std::string& newName) {
    Name = newName;
    OldName = newName;
    Save(false);
}

bool TTarvelProject::ProjectExists(const std::string& name) {
    return TProjectStorage(*this, RequireConnection()).ProjectExists(name);
}

// Works from its arguments alone, without a loaded project or its connection.
void TTarvelProject::Delete(TMConnect& connection, const std::string& name, TProjectStorageMode storageMode,
                            int serverVersion) {
    TProjectStorage::Delete(connection, name, storageMode, serverVersion);
}

int TTarvelProject::IndexOfClass(std::string_view name) const {
    return IndexByName(Classes, name);
}
int TTarvelProject::IndexOfImage(std::string_view name) const {
    return IndexByName(Images, name);
}
int TTarvelProject::IndexOfIcon(std::string_view name) const {
    return IndexByName(Icons, name);
}
// String tables are identified by Locale, not Name, so IndexByName cannot serve here.
int TTarvelProject::IndexOfStringTable(std::string_view locale) const {
    for (int i = 0; i < StringTables.Count(); ++i)
        if (StringTables.GetItem(i).Locale == locale)
            return i;
    return -1;
}

TFormItem* TTarvelProject::FindClassItem(std::string_view name) const {
    return FindByName(Classes, name);
}
TImageItem* TTarvelProject::FindImageItem(std::string_view name) const {
    return FindByName(Images, name);
}
TImageItem* TTarvelProject::FindIconItem(std::string_view name) const {
    return FindByName(Icons, name);
}
TRoutineItem* TTarvelProject::FindRoutineItem(std::string_view name) const {
    return FindByName(Routines, name);
}
// Includes and routines share one item type but live in separate lists, so the same name can stand
// in both.
TRoutineItem* TTarvelProject::FindIncludeItem(std::string_view name) const {
    return FindByName(Includes, name);
}
TCSPItem* TTarvelProject::FindCSPPageItem(std::string_view name) const {
    return FindByName(CSPPages, name);
}
TGlobalItem* TTarvelProject::FindGlobalItem(std::string_view name) const {
    return FindByName(Globals, name);
}

TFormItem& TTarvelProject::FindOrAddClassItem(std::string_view name) {
    return FindOrAddByName(Classes, name);
}
TImageItem& TTarvelProject::FindOrAddImageItem(std::string_view name) {
    return FindOrAddByName(Images, name);
}
TImageItem& TTarvelProject::FindOrAddIconItem(std::string_view name) {
    return FindOrAddByName(Icons, name);
}
TRoutineItem& TTarvelProject::FindOrAddRoutineItem(std::string_view name) {
    return FindOrAddByName(Routines, name);
}
TRoutineItem& TTarvelProject::FindOrAddIncludeItem(std::string_view name) {
    return FindOrAddByName(Includes, name);
}
TCSPItem& TTarvelProject::FindOrAddCSPPageItem(std::string_view name) {
    return FindOrAddByName(CSPPages, name);
}
TGlobalItem& TTarvelProject::FindOrAddGlobalItem(std::string_view name) {
    return FindOrAddByName(Globals, name);
}

int TTarvelProject::DeleteRoutineItem(std::string_view name) {
    return DeleteByName(Routines, name);
}
int TTarvelProject::DeleteIncludeItem(std::string_view name) {
    return DeleteByName(Includes, name);
}
int TTarvelProject::DeleteCSPPageItem(std::string_view name) {
    return DeleteByName(CSPPages, name);
}
int TTarvelProject::DeleteGlobalItem(std::string_view name) {
    return DeleteByName(Globals, name);
}

// Empties the lists only; Name, OldName and StorageMode stay, so the project can be filled again
// under the same name.
void TTarvelProject::ClearItems() {
    AutoCreate.Clear();
    Classes.Clear();
    Images.Clear();
    Icons.Clear();
    StringTables.Clear();
    Includes.Clear();
    Routines.Clear();
    CSPPages.Clear();
    Globals.Clear();
}

} // namespace fenrik
