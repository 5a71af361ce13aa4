#pragma once
// Whether a class is a form class or a web form class, as the server's project class answers it:
// two execute requests leave the answers in the server variables "isForm" and "isWebForm", which
// are then read one by one, so a caller may act on the first before it asks the second. Only the
// exact answer "1" means yes. Run, the class loader and the start-up test of the class selection
// all ask through this one class.

#include "serverlink/ServerRequests.h"

#include <string>

namespace fenrik {

inline constexpr char kFormBaseClass[] = "%Library.TMFormClass";
inline constexpr char kWebFormBaseClass[] = "%Library.TMCSPpage";

// The tail of the web-form request: the window's show ends it with three blanks before the kill
// and one after it; every other caller with the four blanks of the form request.
enum class TFormTestTail { Standard, Show };

class TFormClassTest {
public:
    explicit TFormClassTest(TServerRequests& server) : server_(server) {}

    // Sends both requests for the class against the form base class and webBase.
    void Send(const std::string& className, const std::string& webBase = kWebFormBaseClass,
              TFormTestTail tail = TFormTestTail::Standard);
    // Sends the web-form request alone, for a caller that has the form answer already.
    void SendWebForm(const std::string& className, const std::string& webBase = kWebFormBaseClass,
                     TFormTestTail tail = TFormTestTail::Standard);
    // Evaluates one answer as the server holds it now.
    std::string FormAnswer();
    std::string WebFormAnswer();
    bool IsForm() { return IsYes(FormAnswer()); }
    bool IsWebForm() { return IsYes(WebFormAnswer()); }

    static bool IsYes(const std::string& answer) { return answer == "1"; }

private:
    TServerRequests& server_;
};

} // namespace fenrik
