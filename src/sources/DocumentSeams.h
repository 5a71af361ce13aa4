#pragma once
// What the routine, CSP and global editors ask of parts other features build: the open project's
// items. It does nothing until its part installs itself.

#include <string>

namespace fenrik {

class TDocumentProjectSeam {
public:
    virtual ~TDocumentProjectSeam() = default;
    virtual bool ProjectOpen() const { return false; }
    virtual std::string PrePostRoutine() const { return {}; }
    virtual std::string HookRoutine() const { return {}; }
    // The project's routine item and tree node of the new name go, the old name's take the new
    // name, and a pre-post routine of the old name becomes the new one.
    virtual void RoutineRenamed(const std::string& /*oldName*/, const std::string& /*newName*/) {}
    // The item and its node go; a pre-post or hook routine of that name is cleared.
    virtual void RoutineDeleted(const std::string& /*name*/) {}
    virtual void AddRoutine(const std::string& /*name*/) {}
    virtual void GlobalRenamed(const std::string& /*oldName*/, const std::string& /*newName*/) {}
    virtual void GlobalDeleted(const std::string& /*name*/) {}
    // Adds the global or node reference unless the project holds it.
    virtual void AddGlobal(const std::string& /*reference*/) {}
    virtual void CSPDeleted(const std::string& /*address*/) {}
    // Adds the CSP file with its server file name, or refreshes the project's CSP list when it
    // holds the address already.
    virtual void AddCSP(const std::string& /*address*/, const std::string& /*serverName*/) {}
    // Hands the references to the globals export.
    virtual void ExportGlobals(const std::string& /*reference*/) {}
};

} // namespace fenrik
