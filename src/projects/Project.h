#pragma once
// One project: the names of the server documents an application is made of (classes in folders,
// routines, includes, globals, CSP files), its pictures and string tables, and the settings of the
// application built from it. The model holds names and settings only, except picture bytes; its
// storage on the server is TProjectStorage's (ProjectStorage.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TMConnect;

enum class TProjectStorageMode : std::uint8_t { Global = 0, ServerClass = 1 };

// Lines "name=value" with the class library's list rules: a name is looked up ignoring letter
// case, lines keep their order of insertion, and setting an empty value deletes the line.
class TNameValueList {
public:
    std::vector<std::string> Lines;

    int IndexOfName(std::string_view name) const;
    // The value of the first line of the name; empty when there is none.
    std::string Value(std::string_view name) const;
    void SetValue(std::string_view name, std::string_view value);
    void Add(std::string line) { Lines.push_back(std::move(line)); }
    // Removes the first line of the name; false when there is none.
    bool DeleteName(std::string_view name);
    int Count() const { return static_cast<int>(Lines.size()); }
    void Clear() { Lines.clear(); }
    static std::string NameOf(std::string_view line);
    static std::string ValueOf(std::string_view line);
    bool operator==(const TNameValueList&) const = default;
};

struct TFormItem {
    std::string Name;
    std::string Folder; // path below the Classes folder, parts joined by "\"; empty at the top
    void Assign(const TFormItem& from) { *this = from; }
};

struct TImageItem {
    std::string Name;
    std::string Stream; // bitmap file data for images, icon file data for icons
    void Assign(const TImageItem& from) { *this = from; }
};

struct TStringTableItem {
    std::string Locale;
    TNameValueList Strings;
    void Assign(const TStringTableItem& from) { *this = from; }
};

struct TRoutineItem {
    std::string Name; // with its upper-case extension
    std::vector<std::string> Lines;
    void Assign(const TRoutineItem& from) { *this = from; }
};

struct TCSPItem {
    std::string Name;  // the address
    std::string Value; // the server file name
    std::vector<std::string> Lines;
    void Assign(const TCSPItem& from) { *this = from; }
};

struct TGlobalItem {
    std::string Name; // with "^"
    void Assign(const TGlobalItem& from) { *this = from; }
};

// A collection owning its items; items keep their address while they are in it.
template <typename Item> class TProjectItems {
public:
    Item& Add() { return *items_.emplace_back(std::make_unique<Item>()); }
    Item& GetItem(int i) const { return *items_.at(static_cast<std::size_t>(i)); }
    int Count() const { return static_cast<int>(items_.size()); }
    void Delete(int i) { items_.erase(items_.begin() + i); }
    void Clear() { items_.clear(); }
    // The index of the item at that address, -1 when it is not in this collection.
    int IndexOf(const Item* item) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }
    void Assign(const TProjectItems& from) {
        Clear();
        for (int i = 0; i < from.Count(); ++i)
            Add().Assign(from.GetItem(i));
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<Item>> items_;
};

class TFormsItems : public TProjectItems<TFormItem> {};
class TImageItems : public TProjectItems<TImageItem> {};
class TStringTableItems : public TProjectItems<TStringTableItem> {};
class TRoutineItems : public TProjectItems<TRoutineItem> {};
class TCSPItems : public TProjectItems<TCSPItem> {};
class TGlobalsItems : public TProjectItems<TGlobalItem> {};

class TTarvelProject;
// May refuse the operation by setting cont to false.
using TProjectQueryEvent = std::function<void(TTarvelProject& sender, const std::string& name, bool& cont)>;
using TProjectNotifyEvent = std::function<void(TTarvelProject& sender, const std::string& name)>;

class TTarvelProject {
public:
    TTarvelProject(std::string name, TProjectStorageMode storageMode);
    ~TTarvelProject();
    TTarvelProject(const TTarvelProject&) = delete;
    TTarvelProject& operator=(const TTarvelProject&) = delete;

    bool Modified = false;
    bool RunSingleCopy = false;
    std::int32_t LogoTime = 0;
    std::string Locale;
    std::string HelpFile;
    std::string Title;
    std::string HookRoutine;
    std::string Icon;
    std::string PrePostRoutine;
    std::string LogoImage;
    std::string Name;
    std::string MainForm;
    std::string OldName;
    TCSPItems CSPPages;
    TFormsItems Classes;
    TGlobalsItems Globals;
    TProjectQueryEvent OnBeforeLoad;
    TProjectQueryEvent OnBeforeSave;
    TProjectNotifyEvent OnAfterSave;
    TProjectNotifyEvent OnAfterLoad;
    TProjectNotifyEvent OnDestroy;
    TImageItems Images;
    TImageItems Icons;
    TRoutineItems Includes;
    TRoutineItems Routines;
    TNameValueList AutoCreate;
    TStringTableItems StringTables;
    TProjectStorageMode StorageMode;

    // The connection the storage operations use; they raise ETarvelUserError without one.
    void SetConnection(TMConnect* connection) { connection_ = connection; }
    TMConnect* Connection() const { return connection_; }
    // The server's major version, asked once.
    int ServerVersion();
    void SetServerVersion(int major) { serverVersion_ = major; }

    void Load();
    void Save(bool force);
    void SaveAs(const std::string& newName);
    bool ProjectExists(const std::string& name);
    static void Delete(TMConnect& connection, const std::string& name, TProjectStorageMode storageMode,
                       int serverVersion);

    int IndexOfClass(std::string_view name) const;
    int IndexOfImage(std::string_view name) const;
    int IndexOfIcon(std::string_view name) const;
    int IndexOfStringTable(std::string_view locale) const;

    TFormItem* FindClassItem(std::string_view name) const;
    TImageItem* FindImageItem(std::string_view name) const;
    TImageItem* FindIconItem(std::string_view name) const;
    TRoutineItem* FindRoutineItem(std::string_view name) const;
    TRoutineItem* FindIncludeItem(std::string_view name) const;
    TCSPItem* FindCSPPageItem(std::string_view name) const;
    TGlobalItem* FindGlobalItem(std::string_view name) const;

    TFormItem& FindOrAddClassItem(std::string_view name);
    TImageItem& FindOrAddImageItem(std::string_view name);
    TImageItem& FindOrAddIconItem(std::string_view name);
    TRoutineItem& FindOrAddRoutineItem(std::string_view name);
    TRoutineItem& FindOrAddIncludeItem(std::string_view name);
    TCSPItem& FindOrAddCSPPageItem(std::string_view name);
    TGlobalItem& FindOrAddGlobalItem(std::string_view name);

    int DeleteRoutineItem(std::string_view name);
    int DeleteIncludeItem(std::string_view name);
    int DeleteCSPPageItem(std::string_view name);
    int DeleteGlobalItem(std::string_view name);

    // Empties the collections and the auto-create list (a load replaces them).
    void ClearItems();

private:
    TMConnect& RequireConnection() const;

    TMConnect* connection_ = nullptr;
    int serverVersion_ = 0;
};

} // namespace fenrik
