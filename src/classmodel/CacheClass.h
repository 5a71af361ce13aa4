#pragma once
// The in-memory model of one class definition of the server's class dictionary: the class
// header, owned lists of member records, the storage tree, the form design text, the resource
// streams attached by the form-class generator, a modified mark and an undo stack.
//
// Member names are compared exactly (case-sensitive) and need not be unique: the first match
// wins. A member's ClassName is the class name at the time it was added; renaming the class
// changes only the storages.

#include "classmodel/ClassMembers.h"
#include "classmodel/ClassUndo.h"
#include "classmodel/OwnedList.h"
#include "classmodel/Storage.h"
#include "classmodel/Strings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fenrik {

class TCacheClass;

// Progress of long loads and saves: the model, a text with one "%s" for the class name, percent
// from 0 to 100, and the class name.
using TProgressEvent = std::function<void(TCacheClass& sender, const std::string& messageStr, int progress,
                                          const std::string& className)>;

// The class header: what CopyClassHeader copies, the state marks included.
struct TCacheClassHeader {
    bool FullyLoaded = false; // the whole definition has been read from the server
    bool Modified = false;    // changes not yet saved
    bool Compiled = false;    // compiled since the last change of Modified
    std::string Description;
    std::string Super; // comma-separated, as the dictionary keeps it
    std::string IncludeCode;
    std::string IncludeGenerator;
    std::string CompileAfter;
    bool Abstract = false;
    bool Datatype = false; // class type data type
    bool Final = false;
    bool System = false;
    bool Serial = false;     // class type serial
    bool Persistent = false; // class type persistent
    bool DdlAllowed = false;
    std::string SqlCategory = text::kDefaultSqlCategory;
    std::string SqlRowIdName;
    bool SqlRowIdPrivate = false;
    std::string SqlTableName;
    std::string Owner;
    bool Hidden = false;
    std::string Language = text::kDefaultLanguage;
    std::string ClientDataType = text::kDefaultClientDataType;
    std::string OdbcType = text::kDefaultOdbcType;
    std::string SqlRoutinePrefix;
    std::string ViewQuery;
    bool ProcedureBlock = false;
    bool View = false; // class type view
    bool Dynamic = false;
    bool ClassDefinitionError = false;
    std::string Import;
    std::string ModificationAuxiliary;
    std::string StoredName; // the dictionary's own Name keyword as read
    bool NoContext = false;
    std::string PropertyClass;
    std::string TimeChanged;
    std::string TimeCreated;
    std::string StorageStrategy;
    std::string SoapBindingStyle;
    std::string SoapBodyUse;

    bool operator==(const TCacheClassHeader&) const = default;
};

class TCacheClass : public TCacheClassHeader {
public:
    static constexpr int UndoCapacity = 25;

    TCacheClass();
    ~TCacheClass();
    TCacheClass(const TCacheClass&) = delete;
    TCacheClass& operator=(const TCacheClass&) = delete;

    TOwnedList<TCacheProperty> Properties;
    TOwnedList<TCacheMethod> Methods;
    TOwnedList<TCacheQuery> Queries;
    TOwnedList<TCacheParameter> Parameters;
    TOwnedList<TCacheIndex> Indices;
    TOwnedList<TForeignKey> ForeignKeys;
    TOwnedList<TCacheTrigger> Triggers;
    TOwnedList<TCacheProjection> Projections;
    TOwnedList<TCacheUDLTextDefinition> UDLTexts;
    TStorageDefinitions Storages;

    std::string Name;    // set through SetClassName
    std::string OldName; // the name it was loaded or last saved under
    // The versions of the server it was read from (classmodel::TClassServer); its CDL text
    // depends on them.
    std::int32_t ServerVersion = -1; // major, -1 until asked
    double ServerVersionEx = 0;      // major + minor / 10, 0 until asked
    bool IsForm = false;             // descends from the form base class (server answer)
    bool IsWebForm = false;          // descends from the web form base class
    bool HasDesign = false;          // carries a form design
    std::string Design;              // the form design text
    // The server's answer to the form question for this class when start-up has just asked it:
    // the load that follows takes it instead of asking again, and drops it.
    std::optional<std::string> KnownFormAnswer;
    TOwnedList<TStreamItem> StreamItems;
    TProgressEvent OnProgress;
    TClassUndo Undo{this, UndoCapacity};

    // Frees every member, the storages, the design, the stream items and the undo entries.
    // The header, the name and FullyLoaded stay.
    void Clear();

    // Copies source into this model: the header, the storages (as this class's), and appends a
    // copy of every member of each kind (each member as this class's) and the design. Existing
    // members stay. The name, the server-given form flags, the design mark and the stream items
    // are not taken.
    void Assign(const TCacheClass& source);

    // Sets Name and the class name of every storage.
    void SetClassName(const std::string& name);

    // Add a member with its defaults and this class as its class, appended to its list.
    TCacheProperty& AddProperty(const std::string& name);
    TCacheMethod& AddMethod(const std::string& name);
    TCacheQuery& AddQuery(const std::string& name);
    TCacheParameter& AddParameter(const std::string& name);
    TCacheIndex& AddIndex(const std::string& name);
    TForeignKey& AddForeignKey(const std::string& name);
    TCacheTrigger& AddTrigger(const std::string& name);
    // The class name is left for the loader to fill.
    TCacheProjection& AddProjection(const std::string& name);
    // A UDL text that belongs to no list yet: the caller adds it to the class or a property.
    std::unique_ptr<TCacheUDLTextDefinition> NewUDLText(const std::string& name);
    TStorageDefinition& AddStorage(const std::string& name);
    // Attaches a copy of source; returns its position in StreamItems.
    int AddStreamItem(const std::string& name, std::string_view source, std::int32_t startPos,
                      std::int32_t endPos);
    void ClearStreamItems();

    // Position of the first member of that exact name, -1 when there is none.
    int IndexOfProperty(std::string_view name) const;
    int IndexOfMethod(std::string_view name) const;
    int IndexOfQuery(std::string_view name) const;
    int IndexOfParameter(std::string_view name) const;
    int IndexOfIndex(std::string_view name) const;
    int IndexOfTrigger(std::string_view name) const;

    // The first member of that exact name, or none.
    TCacheProperty* FindProperty(std::string_view name);
    TCacheQuery* FindQuery(std::string_view name);
    TCacheParameter* FindParameter(std::string_view name);
    TCacheIndex* FindIndex(std::string_view name);
    TCacheTrigger* FindTrigger(std::string_view name);
    TCacheMethod* FindMethod(std::string_view name);

    // Remove and free the first member of that name; nothing when there is none.
    void DeleteProperty(std::string_view name);
    void DeleteMethod(std::string_view name);
    void DeleteQuery(std::string_view name);
    void DeleteParameter(std::string_view name);

    // Copies the header keywords and the FullyLoaded, Modified and Compiled marks.
    static void CopyClassHeader(const TCacheClass& source, TCacheClass& target);

    // The design store in the class's methods and the older ^BLOB store (StoredDesign.cpp).
    // Writes the design into DesignDefinition (removing continuations 1 to 100 first) and splits
    // it when asked; returns DesignDefinition.
    TCacheMethod& StoreDesignInMethod(bool split);
    // Spreads the code of method over continuation methods when it is too long for one.
    void SplitLongMethod(TCacheMethod& method, bool ifZeroFirstLine);
    // Rebuilds Design from DesignDefinition and its continuations; nothing without the method.
    void LoadDesignFromMethods();

    // The class as CDL text with the versions the model carries, appended to list (CdlWriter.h);
    // a design kept in the BLOB store follows the class as a form resource block. Raises
    // ETarvelUserError naming the class when that design cannot be read.
    void ExportCDL(TStringList& list) const;
    // One member's CDL block at a level of nesting, as the member clipboard holds it.
    void MethodToCDL(int level, const TCacheMethod& method, TStringList& list) const;
    void ParameterToCDL(int level, const TCacheParameter& parameter, TStringList& list) const;
    void PropertyToCDL(int level, const TCacheProperty& property, TStringList& list) const;
    void QueryToCDL(int level, const TCacheQuery& query, TStringList& list) const;

    // CDL text helpers.
    static std::string BoolKeyword(const std::string& keyword, bool value);
    static std::string BoolAssign(const std::string& keyword, bool value);
    // brackets holds the opening and the closing character.
    static std::string FormatCDLValue(std::string_view text, int indent, std::string_view brackets,
                                      bool colons, bool block);
};

} // namespace fenrik
