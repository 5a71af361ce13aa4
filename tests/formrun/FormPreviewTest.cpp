// The form player stand-in's switches: what Run passes it reads back, each switch as the program
// reads its own, the password either from its input ("-w-") or as given; and a connection that
// fails leaves its own text for the window.

#include "formrun/FormPreview.h"
#include "formrun/FormRun.h"
#include "serverlink/Connection.h"

#include <gtest/gtest.h>

#include <exception>

using namespace fenrik;

TEST(FormPreview, RunsArgumentsReadBackAsThePlayersConnection) {
    TMConnect cc;
    cc.SetHost("srv");
    cc.SetServerAddress("10.0.0.1");
    cc.SetServerPort(1972);
    cc.SetNameSpace("USER");
    cc.SetTimeOutMilliseconds(90000);
    cc.Authorization().UserName = "dev";
    const TPlayerArguments a = ReadPlayerArguments(PlayerArguments(cc, "User.F"));
    EXPECT_EQ(a.Switches.StartClass, "User.F");
    EXPECT_EQ(a.Switches.Host, "srv");
    EXPECT_EQ(a.Switches.Address, "10.0.0.1");
    EXPECT_EQ(a.Switches.Port, "1972");
    EXPECT_EQ(a.Switches.NameSpace, "USER");
    EXPECT_EQ(a.Switches.TimeOut, "90000");
    EXPECT_EQ(a.Switches.UserName, "dev");
    EXPECT_TRUE(a.PasswordOnInput);
    EXPECT_EQ(a.Switches.Password, "");
    EXPECT_FALSE(a.Check);
}

TEST(FormPreview, SwitchesAreReadAsTheProgramReadsItsOwn) {
    const struct {
        std::vector<std::string> args;
        std::string password;
        bool onInput;
        bool check;
        std::string cls;
    } cases[] = {
        {{"-fA", "-wse-cret"}, "se-cret", false, false, "A"}, // a password given as it is
        {{"-w-", "-fA", "-fB"}, "", true, false, "B"},        // the later switch counts
        {{"-od", "--check", "-FA"}, "", false, true, ""},     // -od accepted, upper case ignored
        {{"-w", "-f"}, "", false, false, ""},                 // switches without values
    };
    for (const auto& c : cases) {
        const TPlayerArguments a = ReadPlayerArguments(c.args);
        EXPECT_EQ(a.Switches.Password, c.password) << c.args.front();
        EXPECT_EQ(a.PasswordOnInput, c.onInput) << c.args.front();
        EXPECT_EQ(a.Check, c.check) << c.args.front();
        EXPECT_EQ(a.Switches.StartClass, c.cls) << c.args.front();
    }
}

TEST(FormPreview, AFailedConnectionKeepsItsOwnTextAndNoClassIsAskedFor) {
    // Nothing listens on port 1 of the loopback address.
    const TPlayerArguments a = ReadPlayerArguments({"-fUser.F", "-h127.0.0.1", "-p1", "-nUSER", "-t2000"});
    std::string own;
    try {
        TMConnect probe;
        probe.SetHost("127.0.0.1");
        probe.SetServerPort(1);
        probe.SetActive(true);
    } catch (const std::exception& e) {
        own = e.what();
    }
    ASSERT_FALSE(own.empty());
    TMConnect cc;
    const TFormPreview preview = LoadFormPreview(cc, a, "");
    EXPECT_EQ(preview.Failure, "User.F cannot be shown: " + own);
    EXPECT_FALSE(preview.Class);
    EXPECT_EQ(PlayerWindowTitle(preview), "User.F [127.0.0.1,USER]");

    TMConnect none;
    EXPECT_EQ(LoadFormPreview(none, ReadPlayerArguments({"-h127.0.0.1"}), "").Failure,
              "No form class was given (-f<class name>).");
    EXPECT_FALSE(none.Active());
}
