#pragma once
// A settings hive on a temporary INI file, installed as the program's hive for one test.

#include "platform/SettingsHive.h"

#include <QTemporaryDir>
#include <memory>

namespace fenrik::test {

class TempHive {
public:
    TempHive() : hive(std::make_unique<THive>(dir.filePath(QStringLiteral("hive.ini")).toStdString())) {
        SetHive(hive.get());
    }
    ~TempHive() { SetHive(nullptr); }
    THive& operator*() { return *hive; }
    THive* operator->() { return hive.get(); }

    QTemporaryDir dir;
    std::unique_ptr<THive> hive;
};

} // namespace fenrik::test
