// Starting a program detached: a stand-in script records its arguments, its standard input and its
// environment; the launcher leaves no child behind and tells a program that cannot start.

#include "platform/ProgramLauncher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

using namespace fenrik;

namespace {

class ProgramLauncherTest : public ::testing::Test {
protected:
    // A script that writes its arguments, "--", the first line of its input, "--" and its
    // environment into "record", complete or not at all.
    std::string Script(const char* name, bool executable = true) {
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path)
            << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/record\"\n"
               "{ printf '%s\\n' \"$@\"; echo --; IFS= read -r line; printf '%s\\n' \"$line\";"
               " echo --; env; } > \"$out.tmp\"\n"
               "mv \"$out.tmp\" \"$out\"\n";
        QFile::setPermissions(QString::fromStdString(path),
                              executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                         : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // What the script recorded; waits (bounded) for it to appear.
    std::string Record() {
        const QString path = dir.filePath(QStringLiteral("record"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!QFile::exists(path) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(path.toStdString());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    QTemporaryDir dir;
    TDetachedLauncher launcher;
};

TEST_F(ProgramLauncherTest, ArgumentsArriveAsGivenAndTheSecretOnlyOnStandardInput) {
    const std::string secret = "pa\"ss w$rd `x` ;rm";
    const std::vector<std::string> args{"-fUser.Demo Form", "-u", "-w-", "$(echo no)", "a\"b"};
    ASSERT_TRUE(launcher.RunProgram(Script("pelmor"), args, secret));
    const std::string record = Record();
    EXPECT_EQ(record.substr(0, record.find("--\n", record.find("--\n") + 3) + 3),
              "-fUser.Demo Form\n-u\n-w-\n$(echo no)\na\"b\n--\n" + secret + "\n--\n");
    // Neither an argument nor a variable of the environment holds the password.
    EXPECT_EQ(record.find("pa\"ss"), record.find("--\n") + 3);
    EXPECT_EQ(record.find("pa\"ss", record.find("--\n") + 4), std::string::npos);
}

TEST_F(ProgramLauncherTest, NoChildIsLeftToReap) {
    ASSERT_TRUE(launcher.RunProgram(Script("vostel"), {"-nUSER"}, std::string("p")));
    Record();
    int status = 0;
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
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_FALSE(IsExecutableFile(missing));
    EXPECT_FALSE(IsExecutableFile(dir.path().toStdString()));
    EXPECT_TRUE(IsExecutableFile(Script("pelmor")));
}

} // namespace
