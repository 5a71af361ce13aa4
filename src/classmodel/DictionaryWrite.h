#pragma once
// Writing a class model through the server's class-definition objects: the header keywords, every
// member kind, the storages with their SQL maps, and the removal of what the model no longer has.
// The full save (ClassSave.h) runs every step on its class object; the form-class save
// (FormClassSave.h) runs them after its ^oddDEF writes, on the reopened dictionary object, for
// the fields those writes leave out.
//
// Nothing is deleted before what replaces it is written: an item the server already holds is
// opened by its id and every field of it assigned, what the server lacks is created, and only
// after everything is written and saved are the items the model lacks deleted by id. Every
// status the server answers is checked; the first refusal stops the write with the server's
// text. A value too long for one request travels in pieces through a server variable.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "serverlink/ServerRequests.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fenrik::classmodel {

// How a value is written in an assignment: a quoted text, a bare number, a number in quotes.
enum class TForm : std::uint8_t { q, n, qn };

// What a computed value may need besides its record.
struct TAssignContext {
    const std::string& ClassName;
    const std::string& StorageType;
};

template <typename T> using TComputed = std::string (*)(const T&, const TAssignContext&);

// One property assignment of a dictionary object: the property's name, its form, and where the
// value comes from (a field of the record, or computed).
template <typename T> struct TAssign {
    const char* Name;
    TForm Form;
    std::variant<std::string T::*, bool T::*, std::int32_t T::*, TComputed<T>> Value;
};

// The assignments sent in one command; a kind's list is a sequence of commands.
template <typename T> using TAssignList = std::vector<std::vector<TAssign<T>>>;

// Which writes run.
enum class TWritePass : std::uint8_t {
    wpFullSave,  // every field of every kind
    wpFormClass, // after the form-class save: what its ^oddDEF writes leave out
};

class TDictionaryWriter {
public:
    // classVar holds the opened class object of the server's model.
    TDictionaryWriter(TClassServer& server, std::string classVar, TWritePass pass);

    // The header keywords; dictionaryFront when the class object is a "%Dictionary" one (the
    // full save's from major version 5, the form-class save's always).
    void Header(bool dictionaryFront);
    // Reads which members the class object holds on the server. Not called for a class new to the
    // server, which holds none.
    void ReadServerMembers();
    // Every member, list by list; step runs after each.
    void Members(const std::function<void()>& step);
    // The storages with their data, value and index definitions and SQL maps.
    void SaveStorages();
    // The SQL binding and maps of one SQL storage held in storageVar.
    void SaveSQLMaps(const std::string& storageVar, const TStorageDefinition& storage, bool storageExisted);
    // Deletes by id, status checked, what the server holds and the model lacks. Runs only for a
    // fully loaded model: a model that is not may lack members only because they were never read.
    void RemoveStale();
    // Kills the server variables the writes used.
    void KillTemporaries();

    // Sends a call that answers a status and checks it; raises ETarvelUserError with message
    // (filled with subject and the server's error text) when the server refuses.
    void CheckedCall(const std::string& call, const std::string& subject, const char* message);

    // Counts of the member lists the progress runs over.
    int MemberCount() const;

private:
    // What the server holds of one collection: names, or none known (an object new to the server).
    struct THeld {
        bool Known = false;
        std::set<std::string> Names;
        bool Has(const std::string& name) const { return Known && Names.count(name) > 0; }
    };

    // ---- requests ----
    void Exec(const std::string& command);
    // A name or value as an ObjectScript literal.
    static std::string Quoted(std::string_view text);

    // Lists the names of collection (an expression naming it) in batches.
    THeld List(const std::string& collection);
    // Opens the held item by id into var, or creates it with its identity. True when it was held.
    bool OpenOrNew(const std::string& var, const std::string& cls, const std::string& id,
                   const std::string& identity, bool held);
    // Notes for removal the held names the model lacks.
    void NoteStale(const THeld& held, const std::vector<std::string>& modelNames, const std::string& cls,
                   const std::string& idPrefix);

    template <typename T>
    void Assign(const std::string& var, const TAssignList<T>& list, const T& record,
                const std::set<std::string>& skip = {}, const std::string& storageType = {});
    // The value of one assignment as ObjectScript: a literal, or a long text set into pieces of
    // TmpMethodVar first.
    std::string ValueText(const std::string& value, TForm form, int& pieces);
    // Writes text into a stream property (var.Stream), in pieces through TmpMethodVar.
    void WriteStream(const std::string& var, const char* stream, const std::string& text, bool clearFirst);
    void Parameters(const std::string& var, const TStringList& lines, bool held, bool skipEmptyNames);
    void Close(const std::string& var, bool saveFirst);
    void Insert(const std::string& owner, const char* collection, const std::string& var);

    // ---- members ----
    std::string Id(std::initializer_list<std::string> parts) const;
    std::string Identity(std::initializer_list<std::string> parts) const;
    void Projection(const TCacheProjection& p);
    void ClassUDLText(const TCacheUDLTextDefinition& t);
    void Property(TCacheProperty& p);
    void PropertyUDLTexts(const std::string& propertyVar, const TCacheProperty& p, bool held);
    void Method(TCacheMethod& m);
    void Parameter(const TCacheParameter& p);
    void Query(const TCacheQuery& q);
    void Index(const TCacheIndex& x);
    void ForeignKey(const TForeignKey& k);
    void Trigger(const TCacheTrigger& t);

    // ---- storages ----
    void StorageOld(TStorageDefinition& s, int position);
    void StorageNew(TStorageDefinition& s);
    void Map(const std::string& ownerVar, const TStorageDefinition& storage, const TSQLMapDefinition& map,
             const THeld& heldMaps);
    void Subscript(const std::string& mapVar, const TStorageDefinition& storage, const TSQLMapDefinition& map,
                   const TSQLMapSubscriptDefinition& sub, const THeld& held);

    bool NewMembers() const { return versionEx_ >= 4.2; }
    bool NewMaps() const { return major_ >= 5; }
    bool FormPass() const { return pass_ == TWritePass::wpFormClass; }

    TClassServer& objects_;
    TServerRequests& server_;
    TCacheClass& c_;
    const std::string v_;
    const TWritePass pass_;
    // The extended version first: its answer gives the major version too.
    const double versionEx_;
    const int major_;
    // Collections of the class object as the server holds them, by collection name.
    std::vector<std::pair<std::string, THeld>> held_;
    // Deletions: the definition class and the id.
    std::vector<std::pair<std::string, std::string>> stale_;

    const THeld& HeldOf(const char* collection) const;
};

} // namespace fenrik::classmodel
