/*
 * Keeps a list of snapshots of what was changed in a class model and puts the newest one back on
 * request. A Push copies the header or member into an entry and hands it to Append, which trims
 * the list and notifies the listener. Undo gives the last entry to Revert, which picks the owner's
 * operations by kind and applies the opposite of the recorded action; the entry is then dropped,
 * whether or not the model changed. A snapshot is the state to return to, so for a change or a
 * deletion it has to be pushed while the old values are still there.
 */
#include "classmodel/ClassUndo.h"

#include "classmodel/CacheClass.h"

namespace fenrik {

// These are defined here, where TCacheClass is a complete type: the snapshot's unique_ptr needs
// that to destroy the model, and the header only declares the class.
TUndoEntry::TUndoEntry() = default;
TUndoEntry::TUndoEntry(TUndoEntry&&) noexcept = default;
TUndoEntry& TUndoEntry::operator=(TUndoEntry&&) noexcept = default;
TUndoEntry::~TUndoEntry() = default;

TClassUndo::TClassUndo(TCacheClass* owner, int capacity) : Capacity(capacity), Owner(owner) {}

// Entries go without notice: whoever listens may be gone already.
TClassUndo::~TClassUndo() = default;

void TClassUndo::Append(TUndoEntry entry) {
    // A capacity of zero or less means no limit. With capacity 3 and entries a, b, c, pushing d
    // leaves b, c, d. One entry at most goes per push, so lowering Capacity later does not shrink
    // a longer list.
    if (Capacity > 0 && Count() >= Capacity)
        Entries.erase(Entries.begin());
    Entries.push_back(std::move(entry));
    Notify();
}

void TClassUndo::Notify() {
    if (UndoChanged)
        UndoChanged(*this);
}

// The action is recorded but plays no part in reverting a header, which is copied back whatever it
// says. The name is set on the snapshot separately, and GetEntryName reads it from there.
void TClassUndo::Push(TUndoAction action, const TCacheClass& header) {
    TUndoEntry entry;
    entry.Action = action;
    entry.Kind = TUndoKind::ukHeader;
    auto snapshot = std::make_unique<TCacheClass>();
    snapshot->SetClassName(header.Name);
    TCacheClass::CopyClassHeader(header, *snapshot);
    entry.Snapshot = std::move(snapshot);
    Append(std::move(entry));
}

namespace {

// The copy function is the one Revert later uses in the other direction, so a field it leaves out
// is not restored by an undo. ClassName is set apart from it.
template <typename T>
TUndoEntry MemberEntry(TUndoAction action, TUndoKind kind, const T& member, void (*copy)(const T&, T&)) {
    TUndoEntry entry;
    entry.Action = action;
    entry.Kind = kind;
    T snapshot;
    snapshot.ClassName = member.ClassName;
    copy(member, snapshot);
    entry.Snapshot = std::move(snapshot);
    return entry;
}

} // namespace

void TClassUndo::Push(TUndoAction action, const TCacheProperty& member) {
    Append(MemberEntry(action, TUndoKind::ukProperty, member, &CopyCacheProperty));
}

void TClassUndo::Push(TUndoAction action, const TCacheMethod& member) {
    Append(MemberEntry(action, TUndoKind::ukMethod, member, &CopyCacheMethod));
}

void TClassUndo::Push(TUndoAction action, const TCacheParameter& member) {
    Append(MemberEntry(action, TUndoKind::ukParameter, member, &CopyCacheParameter));
}

void TClassUndo::Push(TUndoAction action, const TCacheQuery& member) {
    Append(MemberEntry(action, TUndoKind::ukQuery, member, &CopyCacheQuery));
}

namespace {

// Reverts a member entry through the owner's operations of that kind.
template <typename T, typename Del, typename Add, typename Find>
bool RevertMember(TUndoAction action, const T& snapshot, Del del, Add add, Find find,
                  void (*copy)(const T&, T&)) {
    // The inverse of the recorded action: an added member is deleted, a deleted one is added again
    // and filled from the snapshot, a changed one is overwritten in place.
    switch (action) {
    case TUndoAction::uaAdded:
        return del(snapshot.Name);
    case TUndoAction::uaDeleted:
        copy(snapshot, add(snapshot.Name));
        return true;
    case TUndoAction::uaChanged:
        // A member no longer under its recorded name (renamed or deleted since) is left alone.
        if (T* member = find(snapshot.Name)) {
            copy(snapshot, *member);
            return true;
        }
        return false;
    }
    // Reached only with an action value outside the enumeration; it counts as no change.
    return false;
}

} // namespace

bool TClassUndo::Revert(const TUndoEntry& entry) {
    TCacheClass& owner = *Owner;
    switch (entry.Kind) {
    case TUndoKind::ukHeader:
        TCacheClass::CopyClassHeader(*std::get<std::unique_ptr<TCacheClass>>(entry.Snapshot), owner);
        return true;
    case TUndoKind::ukProperty:
        return RevertMember(
            entry.Action, std::get<TCacheProperty>(entry.Snapshot),
            [&](const std::string& n) {
                // Presence is tested before the delete, because afterwards the index could no
                // longer tell. A member that was already gone reports no change.
                bool had = owner.IndexOfProperty(n) >= 0;
                owner.DeleteProperty(n);
                return had;
            },
            [&](const std::string& n) -> TCacheProperty& { return owner.AddProperty(n); },
            [&](const std::string& n) { return owner.FindProperty(n); }, &CopyCacheProperty);
    case TUndoKind::ukMethod:
        return RevertMember(
            entry.Action, std::get<TCacheMethod>(entry.Snapshot),
            [&](const std::string& n) {
                bool had = owner.IndexOfMethod(n) >= 0;
                owner.DeleteMethod(n);
                return had;
            },
            [&](const std::string& n) -> TCacheMethod& { return owner.AddMethod(n); },
            [&](const std::string& n) { return owner.FindMethod(n); }, &CopyCacheMethod);
    case TUndoKind::ukParameter:
        return RevertMember(
            entry.Action, std::get<TCacheParameter>(entry.Snapshot),
            [&](const std::string& n) {
                bool had = owner.IndexOfParameter(n) >= 0;
                owner.DeleteParameter(n);
                return had;
            },
            [&](const std::string& n) -> TCacheParameter& { return owner.AddParameter(n); },
            [&](const std::string& n) { return owner.FindParameter(n); }, &CopyCacheParameter);
    case TUndoKind::ukQuery:
        return RevertMember(
            entry.Action, std::get<TCacheQuery>(entry.Snapshot),
            [&](const std::string& n) {
                bool had = owner.IndexOfQuery(n) >= 0;
                owner.DeleteQuery(n);
                return had;
            },
            [&](const std::string& n) -> TCacheQuery& { return owner.AddQuery(n); },
            [&](const std::string& n) { return owner.FindQuery(n); }, &CopyCacheQuery);
    }
    return false;
}

void TClassUndo::Undo() {
    if (Entries.empty())
        return;
    // Without an owner there is nothing to revert, but the entry is still dropped and the listener
    // told.
    if (Owner) {
        // The state marks belong to the model, not to the undone change: a header snapshot carries
        // the marks of its time, and must not make an unsaved model look saved or compiled.
        const bool modified = Owner->Modified;
        const bool compiled = Owner->Compiled;
        const bool fullyLoaded = Owner->FullyLoaded;
        const bool changed = Revert(Entries.back());
        Owner->Compiled = compiled;
        Owner->FullyLoaded = fullyLoaded;
        // An already modified model stays modified; a saved one becomes modified only when Revert
        // reports a change. This also overrides whatever the copy or the owner's operations did to
        // the mark.
        Owner->Modified = modified || changed;
    }
    // The entry goes after the revert, since Revert works on a reference into the list.
    Entries.pop_back();
    Notify();
}

std::string TClassUndo::GetEntryName(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return std::visit(
        [](const auto& snapshot) -> std::string {
            // The header's snapshot is held by pointer, and that pointer is null in an entry built
            // by default, hence the check.
            if constexpr (std::is_same_v<std::decay_t<decltype(snapshot)>, std::unique_ptr<TCacheClass>>)
                return snapshot ? snapshot->Name : std::string();
            else
                return snapshot.Name;
        },
        Entries[static_cast<std::size_t>(index)].Snapshot);
}

void TClassUndo::ClearAll() {
    // The listener is called once for the whole list, and also when the list was empty already.
    Entries.clear();
    Notify();
}

void TClassUndo::DeleteEntry(int index) {
    if (index < 0 || index >= Count())
        return;
    Entries.erase(Entries.begin() + index);
    Notify();
}

} // namespace fenrik
