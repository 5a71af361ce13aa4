#pragma once
// The CDL file import: a file's classes read, completed with the defaults a server gives a new
// class, chosen in the selection dialog when there are several, put in place of a loaded class
// after the overwrite question, registered in the class list and tree and saved. Plain C++ over
// the class explorer and the class commands' save; the dialogs and the output window's "Import"
// page are reached through TCdlImportWindow.

#include "platform/UserDialogs.h"

#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class TCacheClass;
class TClassCommands;
class TClassEditorHost;
class TClassExplorer;

// The overwrite answers carried from one file to the next of one import command, as the command
// loop reads them.
enum TOverwriteAnswer : int {
    oaNone = 0,
    oaYesToAll = static_cast<int>(TModalResult::mrOk),
    oaCancel = static_cast<int>(TModalResult::mrCancel),
    oaYes = static_cast<int>(TModalResult::mrYes),
    oaNo = static_cast<int>(TModalResult::mrNo),
};

class TCdlImportWindow {
public:
    virtual ~TCdlImportWindow() = default;
    // The selection dialog over the class names, each shown as a ticked "Class" row: on OK the
    // unticked names leave the list; false when the dialog was not closed with OK.
    virtual bool SelectClasses(std::vector<std::string>& /*names*/) { return true; }
    // The overwrite question: mrYes, mrOk ("Yes to All"), mrNo or mrCancel.
    virtual TModalResult OverwritePrompt(const std::string& /*message*/) { return TModalResult::mrCancel; }
    // The "Import" page of the output window.
    virtual void ClearImportLog() {}
    virtual void AddImportLine(const std::string& /*line*/) {}
    virtual void ShowOutputWindow() {}
};

class TCdlImport {
public:
    TCdlImport(TClassEditorHost& host, TClassExplorer& explorer, TClassCommands& commands);

    void SetWindow(TCdlImportWindow* window) { window_ = window; }
    TCdlImportWindow& Window() const;

    // Imports the file's classes. answer carries the overwrite answer between the files of one
    // command: start it at oaNone, and import no further file once it is oaCancel. A file that is
    // not there does nothing. A read error or a failed save raises after the classes already
    // saved; the caller imports no further file then.
    void ImportCDLFile(const std::string& fileName, int& answer);
    // The same over the text of a file.
    void ImportCDLText(const std::string& bytes, const std::string& fileName, int& answer);

    // Puts a class read from a file in place of the loaded class of its name (closed first) or
    // beside the others: marked read whole, registered, given a top node of the tree when shown
    // (nodeAdded) and saved with its design. False when its edit lock is held elsewhere: it is
    // taken out again then. Raises what refuses the save.
    bool PlaceImportedClass(std::unique_ptr<TCacheClass> imported, bool& nodeAdded);

    // What a server gives a class it creates: the storage strategy of its only storage (none
    // without one), the SOAP defaults, and "" as the initial expression of a stored property.
    static void CompleteImportedClass(TCacheClass& cls);

private:
    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    TClassCommands& commands_;
    TCdlImportWindow* window_ = nullptr;
};

} // namespace fenrik
