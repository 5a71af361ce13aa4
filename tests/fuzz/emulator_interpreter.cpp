// The emulator's parser and interpreter on arbitrary request texts: server errors are fine,
// crashes, hangs and other exceptions are not. A watchdog interrupts endless loops.

#include <cstddef>
#include <cstdint>
#include <string>

#include "emulator/Interpreter.h"
#include "fuzz/Watchdog.h"

using namespace fenrik::emu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fenrik::test::Watchdog* dog = &fenrik::test::Watchdog::Instance();
    static Runtime rt({"USER"});
    std::string text(reinterpret_cast<const char*>(data), size);
    // First line: commands; the rest: an expression.
    std::size_t nl = text.find('\n');
    std::string commands = text.substr(0, nl);
    std::string expression = nl == std::string::npos ? "1" : text.substr(nl + 1);
    Interp in(rt, 1, "USER");
    dog->Arm(&in.Cancelled());
    try {
        in.Execute(commands);
    } catch (const ServerError&) {
    }
    try {
        in.Evaluate(expression);
    } catch (const ServerError&) {
    }
    try {
        in.SetVariable(expression, Value(commands));
    } catch (const ServerError&) {
    }
    dog->Disarm();
    // Globals outlive the job: clear them so inputs stay independent and memory flat.
    for (const std::string& ns : rt.store.Namespaces())
        for (const std::string& name : rt.store.GlobalNames(ns))
            rt.store.Kill(ns, name, {});
    return 0;
}
