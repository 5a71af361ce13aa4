#pragma once
// The data module: the program's one connection to the server and the shared parts that go with
// it (settings store, class-query runner, list query). It connects with the values of the
// connection dialog, subscribes the session to the server's debug events and hands terminal
// output, debug events and class progress to the output window through TOutputSink.

#include "serverlink/Connection.h"
#include "serverlink/ConnectionValues.h"
#include "serverlink/ListQuery.h"
#include "serverlink/ObjectHolder.h"
#include "serverlink/Settings.h"

#include <string>
#include <vector>

namespace fenrik {

class THive;

// What the data module shows; the main window implements it.
class TOutputSink {
public:
    virtual ~TOutputSink() = default;
    // Appends the text to both panes of the "Messages" page and selects the list pane's last line.
    virtual void AppendMessageText(const std::string& text) = 0;
    // Shows the output window, makes its "Event Log" page active and adds a row: time as the
    // caption, then application and message.
    virtual void AddEventLogRow(const std::string& time, const std::string& application,
                                const std::string& message) = 0;
    // The first status-bar panel's text and the progress gauge's percentage.
    virtual void ShowProgress(const std::string& text, int position) = 0;
};

// One row of the class dictionary's "ClassInfo" query: a class and its super classes as the
// server lists them, separated by ",".
struct TClassInfoRow {
    std::string ClassName;
    std::string Super;
};

// The class and every class that descends from it, directly or not, from the rows: names after
// the class-name normalisation of the server version, in the order they are found.
std::vector<std::string> SubclassesOf(const std::vector<TClassInfoRow>& rows, const std::string& className,
                                      int majorVersion);

// Gives the inactive connection the values to connect with as the data module connects: address,
// host, port (7000 when none), namespace, time-out in minutes (10 when none, at most 100) and the
// credentials, with the application name "Developer".
void SetConnectionValues(TMConnect& cc, const TConnectionValues& values);

class TDM {
public:
    // Creates the data module and connects with the values, which it keeps reading (they belong
    // to the connection dialog and live as long). A failure to connect is shown through the
    // dialog service and leaves CC inactive; the caller then frees the module. Becomes DM.
    explicit TDM(const TConnectionValues& values, THive* hive = nullptr);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    TMConnect CC;
    TVRegistry VR;
    TMListQuery CLQ{"CLQ"};
    TMObjectHolder COH;

    // Where output goes; nothing is shown until the main window sets itself here.
    void SetOutputSink(TOutputSink* sink) { sink_ = sink; }
    TOutputSink* OutputSink() const { return sink_; }

    // Reopens the connection with the dialog's current values. True only when the connection is
    // active afterwards. Otherwise the reason is shown, the previous values are restored and that
    // connection is opened again (its failure raises to the caller), and the answer is false.
    bool Reconnect();
    // Opens the connection again after its link was lost, with the values in force (no dialog, no
    // restore), and subscribes the new session to the debug events. Raises what the connect raised;
    // a connect that ends inactive raises too.
    void ReopenLostLink();

    // Connection events.
    void CCTerminalOutput(TMConnect& sender, const std::string& value);
    void CCServerEvent(TMConnect& sender, const std::string& eventName, const std::string& eventParams);

    // Progress handler of long class operations: the text is a format with one "%s" for the class.
    void ShowClassProgress(const std::string& text, const std::string& className, int position);
    // Fills strings with the class and all its subclasses, read from the server's class dictionary.
    void GetSubclasses(std::vector<std::string>& strings, const std::string& className, int majorVersion);
    // 0 for every component and event: the client-object wrappers read 0 as "a handler exists".
    int FindEventHandler(const void* component, const std::string& eventName) const;

private:
    // The creation steps: settings root, connection values, connect, subscribe. Raises.
    void DataModule1Create();
    void ConnectWith(const TConnectionValues& values);
    void SubscribeDebugEvents();

    const TConnectionValues& values_;
    TOutputSink* sink_ = nullptr;
};

// The program's data module while one exists.
extern TDM* DM;

} // namespace fenrik
