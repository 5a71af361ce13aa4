#pragma once
// Run and the event-log viewer: the commands that hand work to programs outside this one. Run
// tests the current class on the server; a form class is started in the form player, a web form
// is opened in the browser at the address the server builds for it (a class may be both). The
// player and the viewer are programs beside this one (pelmor, vostel); they take the connection
// as separate arguments and read the password from their standard input ("-w-").

#include "frame/FeatureHost.h"
#include "frame/FrameSeams.h"

#include <string>
#include <vector>

namespace fenrik {

class TMConnect;
class TProgramLauncher;

// What Run needs of the main window.
class TFormRunHost : public virtual TFeatureHost {
public:
    // The live connection: its values go to the started programs, its requests to the server.
    virtual TMConnect& RunConnection() = 0;
    // The shown member page's edits, not yet applied, go into the class model.
    virtual void ApplyPendingPageEdits() = 0;
    // Empties the output window's "Event Log" list.
    virtual void ClearEventLog() = 0;
    // The folder of the running program, with its trailing separator.
    virtual std::string ProgramFolder() const = 0;
};

// The player's arguments after the program: -f<class> -n<namespace> -a<address> -t<ms> -p<port>
// -h<host> -u<user> -w- -od. The viewer's lack the class and "-od".
std::vector<std::string> PlayerArguments(TMConnect& cc, const std::string& className);
std::vector<std::string> ViewerArguments(TMConnect& cc);
// Only http and https addresses with a host are opened.
bool IsWebAddress(const std::string& address);

class TFormRunner : public TFrameFeature {
public:
    // Registers Run (F9), File > Run and the event-log command.
    TFormRunner(TFormRunHost& host, TProgramLauncher& launcher);
    ~TFormRunner() override;
    TFormRunner(const TFormRunner&) = delete;
    TFormRunner& operator=(const TFormRunner&) = delete;

    // Build > Run and File > Run alike.
    void tbRunClick();
    void miEventLogClick();

private:
    // Starts program from the program folder, or says why not; false when nothing started.
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const char* missingText);
    void OpenWebForm(const std::string& className);

    TFormRunHost& host_;
    TProgramLauncher& launcher_;
};

} // namespace fenrik
