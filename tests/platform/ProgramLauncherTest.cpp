// Starting a program detached: a stand-in script records its arguments, its standard input and its
// environment; the launcher leaves no child behind and tells a program that cannot start.

#include "platform/ProgramLauncher.h"
#include "support/RecordingProgram.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <sys/wait.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Each test gets a temporary folder of its own for the script and its record, removed together
// with the fixture.
class ProgramLauncherTest : public ::testing::Test {
protected:
    std::string Script(const char* name, bool executable = true) {
        return InstallRecordingProgram(dir, name, true, executable);
    }
    std::string Record() { return ProgramRecord(dir); }

    QTemporaryDir dir;
    TDetachedLauncher launcher;
};

TEST_F(ProgramLauncherTest, ArgumentsArriveAsGivenAndTheSecretOnlyOnStandardInput) {
    // A shell between launcher and program would act on the quote, the dollar sign, the backticks
    // and the semicolon.
    const std::string secret = "pa\"ss w$rd `x` ;rm";
    const std::vector<std::string> args{"-fUser.Demo Form", "-u", "-w-", "$(echo no)", "a\"b"};
    ASSERT_TRUE(launcher.RunProgram(Script("pelmor"), args, secret));
    const std::string record = Record();
    // The record holds the arguments, a "--" line, the standard input, another "--" line and then
    // the rest. Adding 3, the length of the separator, first skips the first one and then takes in
    // the second, so the part after it stays out of this comparison.
    EXPECT_EQ(record.substr(0, record.find("--\n", record.find("--\n") + 3) + 3),
              "-fUser.Demo Form\n-u\n-w-\n$(echo no)\na\"b\n--\n" + secret + "\n--\n");
    // Neither an argument nor a variable of the environment holds the password.
    EXPECT_EQ(record.find("pa\"ss"), record.find("--\n") + 3);
    // The first hit has to sit right behind the first separator, so no argument holds it. This
    // search resumes one character into that hit and must find no second one.
    EXPECT_EQ(record.find("pa\"ss", record.find("--\n") + 4), std::string::npos);
}

TEST_F(ProgramLauncherTest, NoChildIsLeftToReap) {
    ASSERT_TRUE(launcher.RunProgram(Script("vostel"), {"-nUSER"}, std::string("p")));
    Record();
    int status = 0;
    // Asks about any child at all: 0 would mean one still running, while -1 with ECHILD means
    // neither a running child nor a zombie.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProgramLauncherTest, AProgramThatCannotStartIsReported) {
    const std::string missing = dir.filePath(QStringLiteral("absent")).toStdString();
    const struct {
        const char* what;
        std::string program;
    } cases[] = {{"missing", missing}, {"not executable", Script("plain", false)}};
    for (const auto& c : cases) {
        EXPECT_FALSE(launcher.RunProgram(c.program, {"-od"}, std::string("secret"))) << c.what;
        EXPECT_FALSE(launcher.RunProgram(c.program, {}, std::nullopt)) << c.what;
    }
    int status = 0;
    // A failed start must not leave a child behind either.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_FALSE(IsExecutableFile(missing));
    // Folders normally carry execute permission too, so that bit alone does not make a program.
    EXPECT_FALSE(IsExecutableFile(dir.path().toStdString()));
    EXPECT_TRUE(IsExecutableFile(Script("pelmor")));
}

} // namespace
