#pragma once
// The listers of the server file dialogs: one per kind of server document, each walking a global
// or asking the server, and giving the documents whose names match a mask as list entries.

#include "serverlink/CacheCSP.h"

#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TMConnect;

// Pictures of the dialog's list, by kind.
enum TCacheDialogImage {
    ciFolder = 0, // CSP applications and folders
    ciBasicRoutine = 1,
    ciClass = 2,
    ciInclude = 3,
    ciIntermediate = 4,
    ciMacro = 5,
    ciServerPage = 6,
    ciCSRFile = 7,
    ciGlobal = 8,
    ciProject = 9,
};

// Field 0 of every row of the class query "ClassInfo" of "%ClassDefinition", in the server's
// order, run into a list query of its own.
std::vector<std::string> ServerClassNames(TMConnect& cc);

// One entry of the dialog's list.
struct TCacheDialogItem {
    std::string Caption;
    int ImageIndex = ciFolder;
    std::string TypeText;
    std::optional<TCSPNodeData> Record; // CSP applications, folders and files only
    bool Selected = false;
};

class TServerDocumentLister {
public:
    explicit TServerDocumentLister(TMConnect& connection) : cc_(connection) {}

    // Leaves names holding "%" out of the routine, class and global listings.
    bool HideOtherNamespaces = false;

    // Appends the documents of the kind named by the extension (upper case; ".*" runs all nine in
    // the order CSP, CSR, BAS, CLS, INC, INT, MAC, GLB, PRJ) whose names match the base mask
    // (case-sensitive). False, with nothing listed, when the extension names no kind.
    bool List(const std::string& upperExt, const std::string& baseMask, std::vector<TCacheDialogItem>& out);

    void ListCSPApplications(const std::string& mask, std::vector<TCacheDialogItem>& out);
    void ListCSRFiles(const std::string& mask, std::vector<TCacheDialogItem>& out);
    void ListBasicRoutines(const std::string& mask, std::vector<TCacheDialogItem>& out);
    void ListClasses(const std::string& mask, std::vector<TCacheDialogItem>& out);
    void ListIncludeFiles(const std::string& mask, std::vector<TCacheDialogItem>& out);
    void ListIntermediateRoutines(const std::string& mask, std::vector<TCacheDialogItem>& out);
    void ListMacroRoutines(const std::string& mask, std::vector<TCacheDialogItem>& out);
    void ListGlobals(const std::string& mask, std::vector<TCacheDialogItem>& out);
    void ListProjects(const std::string& mask, std::vector<TCacheDialogItem>& out);

    // The folders and files at a CSP address: folders first (in the reverse of the server's
    // order), then the files; the files' type text only with typeTexts.
    void ListCSPFolder(const std::string& address, bool typeTexts, std::vector<TCacheDialogItem>& out);

private:
    template <typename Next, typename Take>
    void Walk(Next next, const std::string& mask, bool namespaceFilter, Take take);
    bool Hidden(const std::string& name, bool namespaceFilter) const;

    TMConnect& cc_;
};

} // namespace fenrik
