#pragma once
// The documents every feature that shows server documents shares: their types and events as the
// hook routine and the lock list number them, and the life cycle as the features call it.

#include <cstdint>
#include <string>

namespace fenrik {

class TCacheClass;

// Documents of the life cycle, by the numbers the hook routine and the lock list use.
enum class TDocumentType : std::uint8_t {
    None = 0,
    Class = 1,
    Include = 2,
    Intermediate = 3,
    Macro = 4,
    Basic = 5,
    CSPPage = 6,
    CSPRule = 7,
    Project = 8,
    // Globals have no life cycle: neither the hook routine nor the lock list sees them.
    Global = 9,
};

enum class TDocumentEvent : std::uint8_t {
    PostRead = 0,
    PreRead = 1,
    PreSave = 2,
    PostSave = 3,
    PostModify = 4,
    PostClose = 5,
};

// What the hook routine answers for a document.
enum class TDocumentOpenMode : int { ReadWrite = 0, ReadOnly = 1, Deny = 2 };

// The hook routine, edit locks, the protection test, the read-only list and the changed-on-server
// check.
class TDocumentLifeCycle {
public:
    virtual ~TDocumentLifeCycle() = default;
    // False when the document must not be opened (or saved, or modified).
    virtual bool DocumentEvent(TDocumentEvent /*event*/, const std::string& /*name*/,
                               TDocumentType /*type*/) {
        return true;
    }
    // Mapped from another namespace: opened read-only.
    virtual bool IsDocumentProtected(const std::string& /*name*/, TDocumentType /*type*/) { return false; }
    virtual void MarkObjectLocked(const std::string& /*name*/, TDocumentType /*type*/, int /*lockKind*/) {}
    virtual void UpdateLockState() {}
    // Releases this session's server edit lock of the document.
    virtual void UnlockDocument(const std::string& /*name*/, TDocumentType /*type*/) {}
    // Compares the loaded class with the server's and offers a reload.
    virtual void CheckDocumentChanged(TCacheClass& /*cls*/) {}
    // Read-only in this run: locked by another user, mapped, opened read-only by the hook routine
    // or locked by the user.
    virtual bool IsObjectReadOnly(const std::string& /*name*/, TDocumentType /*type*/) const { return false; }
    // After our own save: the remembered server stamp becomes the server's, so the save is not
    // offered for reloading.
    virtual void RefreshDocumentStamp(const std::string& /*name*/, TDocumentType /*type*/) {}
    // Takes this session's server edit lock of the document; false when another user holds it.
    virtual bool LockDocument(const std::string& /*name*/, TDocumentType /*type*/) { return true; }
    // The document was written to the server and its own edit lock released: remember the
    // server's new stamp.
    virtual void DocumentSaved(const std::string& /*name*/, TDocumentType /*type*/) {}
    // The current document is read-only in this run.
    virtual bool IsCurrentObjectLocked() const { return false; }
    // Before a save of the document asks or writes anything: when the link to the server was lost,
    // opens it again and takes back what the lost session held. Raises, saying why, when the save
    // must not go on.
    virtual void RestoreLostLink(const std::string& /*name*/, TDocumentType /*type*/) {}
};

} // namespace fenrik
