/*
 * Equips a runtime with a class-aware object host, the system and product routines, and the
 * globals that go with them. The host is settled first, since the class installers take it as
 * their argument. Store content follows, and demo data goes last, into the namespaces other than
 * the system one.
 */
#include "emulator/ServerParts.h"

#include <typeinfo>

#include "emulator/Dictionary.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

void InstallServerParts(Runtime& rt, const EmulatorOptions& options) {
    auto host = std::dynamic_pointer_cast<ClassHost>(rt.objects);
    if (!host) {
        // A test's own object host stays; only the default one is replaced.
        const ObjectHost& current = *rt.objects;
        if (typeid(current) != typeid(ObjectHost))
            return;
        host = std::make_shared<ClassHost>();
        rt.objects = host;
    }
    InstallObjectClasses(*host);
    InstallDictionary(*host);
    InstallSystemClasses(rt, *host, options);
    InstallProductRoutines(rt, *host, options);
    InstallExportRoutine(rt);
    if (options.projectClass)
        InstallProjectClass(*host);

    GlobalStore& store = rt.store;
    Path port{SubKey::From(Value("WebServer")), SubKey::From(Value("Port"))};
    // Written only when the node has no value, so a port already in the store stays.
    if (!store.Get(kSysNamespace, "%SYS", port))
        store.Set(kSysNamespace, "%SYS", port, Value::Int(57772));
    SeedSystemClasses(store);
    if (!options.projectClass)
        for (const char* global : {kDictGlobal, kCompiledGlobal})
            store.Kill(kSysNamespace, global, {SubKey::From(Value("%Library.TarvProject"))});
    if (options.seed == "demo")
        for (const std::string& ns : store.Namespaces())
            if (ns != kSysNamespace)
                SeedDemo(store, ns);
}

} // namespace fenrik::emu
