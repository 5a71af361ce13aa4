#pragma once
// A stand-in program for tests of what starts programs: it writes down its arguments and the first
// line of its standard input.

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fenrik::test {

// A script in dir that writes its arguments one per line, "--", the first line of its input, and
// with environment also "--" and its environment, into dir's "record", complete or not at all.
inline std::string InstallRecordingProgram(const QTemporaryDir& dir, const char* name,
                                           bool environment = false, bool executable = true) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString())
        << "#!/bin/sh\n"
           "out=\"$(dirname \"$0\")/record\"\n"
           "{ printf '%s\\n' \"$@\"; echo --; IFS= read -r line; printf '%s\\n' "
           "\"$line\";"
        << (environment ? " echo --; env;" : "")
        << " } > \"$out.tmp\"\n"
           "mv \"$out.tmp\" \"$out\"\n";
    QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           : QFile::ReadOwner | QFile::WriteOwner);
    return path.toStdString();
}

// What the program recorded; waits (bounded) for it to appear.
inline std::string ProgramRecord(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("record"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!QFile::exists(path) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(path.toStdString());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace fenrik::test
