#pragma once
// The emulator's demo namespace, started in this process, and a connection to its USER namespace
// with a one-minute time-out.

#include "emulator/Emulator.h"
#include "serverlink/Connection.h"
#include "serverlink/DataModuleStrings.h"

#include <memory>

namespace fenrik::test {

struct DemoConnection {
    DemoConnection() {
        emu::EmulatorOptions o;
        o.seed = "demo";
        emulator = std::make_unique<emu::Emulator>(o);
        emulator->Start();
        cc.SetHost("127.0.0.1");
        cc.SetServerPort(emulator->Port());
        cc.SetNameSpace("USER");
        // The program's own default: a loaded machine running the sanitizer build may take
        // over a minute for the long requests, and a hang is caught by the test runner anyway.
        cc.SetTimeOut(text::kDefaultTimeOutMinutes);
        cc.SetActive(true);
    }

    std::unique_ptr<emu::Emulator> emulator;
    TMConnect cc;
};

} // namespace fenrik::test
