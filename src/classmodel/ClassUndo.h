#pragma once
// The undo stack of one class model: what the class editor changed in the class header and in
// properties, methods, parameters and queries, reverted one entry at a time, newest first.
// Indices, foreign keys, triggers, projections, UDL texts, storages and the design have no undo.

#include "classmodel/ClassMembers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace fenrik {

class TCacheClass;

enum class TUndoAction : std::uint8_t {
    uaAdded = 0,   // the member was added
    uaDeleted = 1, // the member was deleted
    uaChanged = 2, // the member or the header was changed
};

enum class TUndoKind : std::uint8_t {
    ukHeader = 1,
    ukProperty = 2,
    ukMethod = 3,
    ukParameter = 4,
    ukQuery = 5,
};

struct TUndoEntry {
    TUndoAction Action = TUndoAction::uaChanged;
    TUndoKind Kind = TUndoKind::ukHeader;
    // A copy taken at the push: a class model holding the header for ukHeader, else the member.
    std::variant<std::unique_ptr<TCacheClass>, TCacheProperty, TCacheMethod, TCacheParameter, TCacheQuery>
        Snapshot;

    TUndoEntry();
    TUndoEntry(TUndoEntry&&) noexcept;
    TUndoEntry& operator=(TUndoEntry&&) noexcept;
    ~TUndoEntry();
};

class TClassUndo {
public:
    TClassUndo(TCacheClass* owner, int capacity);
    TClassUndo(const TClassUndo&) = delete;
    TClassUndo& operator=(const TClassUndo&) = delete;
    ~TClassUndo();

    // Fires after every change of the entry list, with the stack itself.
    std::function<void(TClassUndo&)> UndoChanged;
    int Capacity;
    TCacheClass* Owner; // not owned

    // Records one entry with a snapshot of the member, or of the class header for a class
    // model. A full stack drops its oldest entry first.
    void Push(TUndoAction action, const TCacheClass& header);
    void Push(TUndoAction action, const TCacheProperty& member);
    void Push(TUndoAction action, const TCacheMethod& member);
    void Push(TUndoAction action, const TCacheParameter& member);
    void Push(TUndoAction action, const TCacheQuery& member);

    bool CanUndo() const { return !Entries.empty(); }
    int Count() const { return static_cast<int>(Entries.size()); }
    const TUndoEntry& Entry(int index) const { return Entries.at(static_cast<std::size_t>(index)); }

    // Reverts the newest entry and removes it. The owner's compiled mark stays as it is, and a
    // revert that changed the model leaves it modified, so the change is saved or asked about.
    void Undo();

    // What entry index (from 0) concerns: the class name for the header, else the member's name;
    // empty for an index outside the stack.
    std::string GetEntryName(int index) const;

    // Removes every entry, newest first, then fires UndoChanged once.
    void ClearAll();
    // Removes one entry with its snapshot.
    void DeleteEntry(int index);

private:
    void Append(TUndoEntry entry);
    void Notify();
    // Reverts one entry on the owner; true when the owner changed.
    bool Revert(const TUndoEntry& entry);

    std::vector<TUndoEntry> Entries; // oldest first
};

} // namespace fenrik
