#pragma once
// Texts of the document life cycle: what the hook routine is told, the lock panel, its hints and
// questions, the messages of refused locks and the changed-on-server question. Each is used letter
// for letter.

namespace fenrik::text {

// Document events as the hook routine's labels, by TDocumentEvent.
inline constexpr const char* kDocumentEventNames[] = {"PostRead", "PreRead",    "PreSave",
                                                      "PostSave", "PostModify", "PostClose"};
// Document types as the hook routine is told them, by TDocumentType.
inline constexpr const char* kDocumentTypeNames[] = {"",    "CLS", "INC", "INT", "MAC",
                                                     "BAS", "CSP", "CSR", "PRJ"};

// The hook routine, when no open project names its own, and the server variables it answers in.
inline constexpr char kDefaultHookRoutine[] = "MKovrinHooks.MAC";
inline constexpr char kOpenModeVar[] = "TarvOpenMode";
inline constexpr char kMessageVar[] = "TarvMessage";
inline constexpr char kHookResultOk[] = "0";

// The lock panel and its hints.
inline constexpr char kLockPanelReadOnly[] = "RO";
inline constexpr char kMappedHint[] = "Object is mapped from another namespace";
inline constexpr char kLockedHint[] = "Object is locked by another user";
inline constexpr char kUnlockQuestion[] = "Do you really want to unlock object?";
inline constexpr char kLockQuestion[] = "Do you really want to lock object?";

// A lock another user holds.
inline constexpr char kClassBeingEdited[] = "Can not edit class \"%s\" - it is being edited by another user.";
inline constexpr char kRoutineBeingEdited[] =
    "Can not edit routine \"%s\" - it is being edited by another user.";
inline constexpr char kCSPBeingEdited[] =
    "Can not edit CSP File \"%s\" - it is being edited by another user.";

// The changed-on-server check: the question with the kind word and the name.
inline constexpr char kDocumentChanged[] = "%s \"%s\" has changed, would you like to reload it?";
inline constexpr char kClassKind[] = "Class";
inline constexpr char kRoutineKind[] = "Routine";
inline constexpr char kCSPKind[] = "CSP File";
inline constexpr char kClassDocumentSuffix[] = ".cls";
// Stamps whose times of day are this many seconds apart or more are different versions.
inline constexpr int kStampToleranceSeconds = 9;

// A save after the link to the server was lost: the connection is opened again, the edit locks of
// the changed documents are taken again and their versions compared; what stops the save.
inline constexpr char kLinkNotReopened[] =
    "The connection to the server was lost and could not be opened again:\r\n%s\r\n"
    "Your changes are kept; nothing was saved.";
inline constexpr char kRelinkLockRefused[] =
    "%s \"%s\" was locked by another user while the connection was lost.\r\n";
inline constexpr char kRelinkChanged[] =
    "%s \"%s\" was changed on the server while the connection was lost; save again to replace that "
    "version with yours.\r\n";
inline constexpr char kRelinkEditsKept[] = "Your changes are kept; nothing was saved.";

} // namespace fenrik::text
