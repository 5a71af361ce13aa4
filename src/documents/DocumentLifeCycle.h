#pragma once
// The life cycle every server document shown in the main window goes through (a class, a routine,
// a CSP file, a project): the user's hook routine on the server is told of each event and may make
// the document read-only or refuse it; the first change takes a server edit lock that another
// user's lock refuses; documents mapped from another namespace open read-only; the documents that
// are read-only in this run are kept in one list, shown as "RO" on the lock panel; and the
// changed-on-server check offers to reload a document someone else changed.
//
// The life cycle knows documents only by type and name. Each feature that shows documents (the
// class editor, the routine editors, the CSP editors, the project page) installs a TDocumentSite
// for the left page it lives on; the life cycle asks the site of the page shown for the current
// document, and the site of a document's type to make it read-only, undo a refused edit, keep its
// server stamp and reload it.
//
// How a feature uses it:
//   - around reading:  if (!DocumentEvent(PreRead, name, type)) return;  read;  DocumentEvent(PostRead, ...)
//                      then IsDocumentProtected → MarkObjectLocked(name, type, 1) (with a message)
//   - the first change: DocumentEvent(PostModify, ...) before the change is made; false: do not change
//   - around saving:   DocumentEvent(PreSave, ...) false: do not save;  after it: DocumentEvent(PostSave,
//   ...)
//                      then RefreshDocumentStamp
//   - discarding changes: UnlockDocument;  closing: DocumentEvent(PostClose, ...)
//   - when the shown document changes: UpdateLockState
//   - a save that asks the server something before PreSave: RestoreLostLink first

#include "documents/DocumentTypes.h"
#include "documents/Documents.h"
#include "documents/LockItems.h"
#include "frame/FeatureHost.h"

#include <map>
#include <string>
#include <vector>

namespace fenrik {

class TServerRequests;

// The form a site keeps a document's server stamp in.
enum class TStampForm { Odbc, Horolog };

// A document of the life cycle.
struct TDocumentRef {
    std::string name;
    TDocumentType type = TDocumentType::None;
};

// What the life cycle asks of the feature that shows documents.
class TDocumentSite {
public:
    virtual ~TDocumentSite() = default;
    // The document shown while the site's left page is the active one; false when there is none.
    // A site may answer true with an empty name (nothing selected).
    virtual bool CurrentObject(std::string& name, TDocumentType& type) const = 0;
    // Makes the document's editors read-only or editable.
    virtual void SetObjectReadOnly(const std::string& name, TDocumentType type, bool readOnly) = 0;
    // The server edit lock was refused: the last edit of the site's active code editor is undone
    // without marking the document changed. Sites that change nothing before the lock is taken do
    // nothing.
    virtual void UndoRefusedEdit() {}
    // The changed-on-server check needs an editor of the document on screen.
    virtual bool HasActiveEditor() const { return true; }
    // The server stamp of the version shown, in the site's form; empty when none is known.
    virtual TStampForm StampForm() const { return TStampForm::Odbc; }
    virtual std::string RememberedStamp(const std::string& name, TDocumentType type) const = 0;
    virtual void RememberStamp(const std::string& name, TDocumentType type, const std::string& stamp) = 0;
    // Reads the shown document again from the server, dropping changes not saved.
    virtual void ReloadDocument(const std::string& name, TDocumentType type) = 0;
    // The site's documents with changes not saved whose first change took the edit lock.
    virtual std::vector<TDocumentRef> ModifiedDocuments() const { return {}; }
};

// What the life cycle needs of the main window.
class TLifeCycleHost : public virtual TDocumentsHost {
public:
    // The user name the connection logged in with.
    virtual std::string LoginUserName() const = 0;
    // The open project's hook routine; empty without a project or when it names none.
    virtual std::string ProjectHookRoutine() const = 0;
    // A page apply or a compile runs: the changed-on-server check waits.
    virtual bool Busy() const = 0;
    // A request failed because the link to the server is gone, and it has not been opened again.
    virtual bool LinkLost() const = 0;
    // Opens the connection again with the values in force, without a dialog; raises when it does
    // not open.
    virtual void ReopenLink() = 0;
};

std::string DocumentTypeName(TDocumentType type);
std::string DocumentEventName(TDocumentEvent event);
// The type of a routine name by its extension, None for no routine.
TDocumentType RoutineDocumentType(const std::string& routineName);

class TLifeCycle : public TDocumentLifeCycle {
public:
    explicit TLifeCycle(TLifeCycleHost& host);

    const TLockItemsList& LockItems() const { return lockItems_; }

    // ---- Events, hook routine and server edit locks ----
    bool DocumentEvent(TDocumentEvent event, const std::string& name, TDocumentType type) override;
    // Calls the project's hook routine, else the default one, as the login user. False when the
    // routine was not called.
    bool CallDocumentHook(TDocumentEvent event, const std::string& name, std::string& result,
                          std::string& message, int& openMode, TDocumentType type);
    bool CallHookRoutine(TDocumentEvent event, const std::string& routine, std::string& result,
                         std::string& message, int& openMode, TDocumentType type, const std::string& name,
                         const std::string& user);
    bool LockDocument(const std::string& name, TDocumentType type) override;
    void UnlockDocument(const std::string& name, TDocumentType type) override;
    // Mapped from another namespace; asked only of servers from version 5.
    bool IsDocumentProtected(const std::string& name, TDocumentType type) override;

    // ---- The read-only list and the lock panel ----
    void MarkObjectLocked(const std::string& name, TDocumentType type, int lockKind) override;
    void MarkObjectUnlocked(const std::string& name, TDocumentType type);
    bool IsObjectReadOnly(const std::string& name, TDocumentType type) const override;
    bool IsCurrentObjectLocked() const override;
    void UpdateLockState() override;
    void UpdateLockPanel();
    bool GetCurrentObject(std::string& name, TDocumentType& type) const;
    void SetObjectReadOnly(const std::string& name, TDocumentType type, bool readOnly);
    // The lock panel's hint, asked when the hint is to be shown (one protection request).
    std::string LockPanelHint();
    // A double click on the lock panel: unlock or lock the current document for this run, after a
    // question. No server lock is touched.
    void LockPanelDblClick();

    // ---- The changed-on-server check ----
    void CheckDocumentChanged();
    void CheckDocumentChanged(TCacheClass& /*cls*/) override { CheckDocumentChanged(); }
    void RefreshDocumentStamp(const std::string& name, TDocumentType type) override;
    void DocumentSaved(const std::string& name, TDocumentType type) override {
        RefreshDocumentStamp(name, type);
    }

    // ---- After the link was lost ----
    // A save after the loss (of the named document, when it has a name) opens the connection
    // again (once per save), takes the edit locks of every modified document again and compares
    // their versions with the server's. Raises ETarvelUserError when the link does not open, a
    // lock is refused or a document changed meanwhile; nothing has been written then and the edits
    // stay. A refused lock is asked again when its document is saved; a changed document is told
    // once, as a refused reload is.
    void RestoreLostLink(const std::string& name, TDocumentType type) override;
    std::string GetObjectTimeStamp(const std::string& documentName);
    bool Checking() const { return checking_; }

private:
    TDocumentSite* SiteOfType(TDocumentType type) const;
    std::string StampName(const std::string& name, TDocumentType type) const;
    // The server's stamp of the document (into serverStamp) and whether it is another version than
    // the one the site remembers.
    bool ChangedOnServer(TDocumentSite& site, const std::string& name, TDocumentType type,
                         std::string& serverStamp);
    void RememberServerStamp(TDocumentSite& site, const std::string& name, TDocumentType type,
                             const std::string& serverStamp);

    TLifeCycleHost& host_;
    TLockItemsList lockItems_;
    std::string panelText_;
    bool checking_ = false;
    // Modified when the link was lost, their edit locks not taken again yet.
    std::vector<TDocumentRef> relocking_;
};

} // namespace fenrik
