#pragma once
// The emulator's demo namespace, started in this process, and a connection to its USER namespace
// with a one-minute time-out.

#include "emulator/Emulator.h"
#include "serverlink/Connection.h"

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
        cc.SetTimeOut(1);
        cc.SetActive(true);
    }

    std::unique_ptr<emu::Emulator> emulator;
    TMConnect cc;
};

} // namespace fenrik::test
