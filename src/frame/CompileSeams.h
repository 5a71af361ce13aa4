#pragma once
// What the compile commands ask of parts other features build: the class save and the compile
// options dialog of the class editor, the routine editors and the open project. Each does nothing
// (or has nothing to offer) until its part installs itself, so the compile of a class works
// before the rest is there.

#include <string>
#include <vector>

namespace fenrik {

class TClassSaveSeam {
public:
    virtual ~TClassSaveSeam() = default;
    // The main window's class save of the named class, design written first. Raises what
    // refuses the save (a refused pre-save event, "Error while saving class!").
    virtual void SaveClass(const std::string& /*className*/) {}
    // Shows the compile options dialog, which edits the "CompileOptions" setting.
    virtual void ShowCompileOptions() {}
};

class TRoutineCompileSeam {
public:
    virtual ~TRoutineCompileSeam() = default;
    // The caption of the active routine tab without its change mark; empty without one.
    virtual std::string ActiveRoutineName() const { return {}; }
    // The caption of the selected item of the routine list; empty without one.
    virtual std::string SelectedRoutineName() const { return {}; }
    // The active routine tab's editor holds changes not yet saved.
    virtual bool ActiveRoutineModified() const { return false; }
    // Saves the active routine; false when the save did not succeed.
    virtual bool SaveActiveRoutine() { return false; }
    // Compiles the routine (name with extension) on the server; false on any failure. Servers
    // that answer the compiler's messages as a list (major version 3 and below) append them to
    // messages; later ones print them as terminal output.
    virtual bool CompileRoutine(const std::string& /*name*/, std::vector<std::string>& /*messages*/) {
        return false;
    }
};

class TProjectCompileSeam {
public:
    virtual ~TProjectCompileSeam() = default;
    virtual bool ProjectOpen() const { return false; }
    // Saves the project and each of its form classes; raises what refuses a save.
    virtual void SaveProjectAndForms() {}
    // The names of the project's form items, in the project's order.
    virtual std::vector<std::string> FormClassNames() const { return {}; }
};

} // namespace fenrik

namespace fenrik {

// The server documents the bulk commands delete, and what the lists show selected; the routine,
// CSP and global editors fill it.
class TDocumentDeleteSeam {
public:
    virtual ~TDocumentDeleteSeam() = default;
    // The global selected in the globals list, without "^" as the list shows it; empty without one.
    virtual std::string SelectedGlobal() const { return {}; }
    // The address of the CSP file node selected in the CSP tree; empty without one.
    virtual std::string SelectedCSPAddress() const { return {}; }
    // Delete on the server only; raise the connection's errors.
    virtual void DeleteGlobalOnServer(const std::string& /*name*/) {}
    virtual void DeleteRoutineOnServer(const std::string& /*name*/) {}
    virtual void DeleteCSPOnServer(const std::string& /*name*/) {}
};

} // namespace fenrik
