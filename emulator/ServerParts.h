#pragma once
// What the emulator installs on top of the language core: the object host with the class
// dictionary, the system routines and classes, the product's server routines and the seeds.

#include <optional>
#include <string>
#include <vector>

#include "emulator/Emulator.h"
#include "emulator/Objects.h"

namespace fenrik::emu {

// Called by Emulator::Start. Labels and an object host a test installed first are kept.
void InstallServerParts(Runtime& rt, const EmulatorOptions& options);

void InstallSystemClasses(Runtime& rt, ClassHost& host, const EmulatorOptions& options);
void InstallProductRoutines(Runtime& rt, ClassHost& host, const EmulatorOptions& options);

// Named BLOBs, as the BLOB labels keep them: the bytes of the first BLOB registered under the name
// (none when there is none); a write replaces that BLOB's bytes or registers a new one; a delete
// removes every BLOB of the name.
std::optional<std::string> ReadNamedBlobData(Interp& in, const std::string& name);
void WriteNamedBlobData(Interp& in, const std::string& name, const std::string& data);
void DeleteNamedBlobs(Interp& in, const std::string& name);
// The whole data of BLOB n, inflated when it is kept compressed; none when there is no such BLOB.
std::optional<std::string> ReadBlobData(Interp& in, long long n);
// Replaces the data of BLOB n, keeping its compression; false when there is no such BLOB.
bool WriteBlobData(Interp& in, long long n, const std::string& data);

// The product's export routine %ZADOZAD: global and local subtrees into a BLOB and back.
void InstallExportRoutine(Runtime& rt);

// The product's project class: instances kept in the project global's layout.
void InstallProjectClass(ClassHost& host);

// The super classes of a class as full names, an unqualified name taken in the class's package.
std::vector<std::string> SuperClasses(GlobalStore& store, const std::string& ns, const std::string& cls);
// Whether cls is base or descends from it.
bool DescendsFrom(GlobalStore& store, const std::string& ns, const std::string& cls, const std::string& base);
// A class name as the server resolves a short one: "%File" is "%Library.File".
std::string NormalizeClass(const std::string& name, const std::string& package = "User");

// The system classes every namespace sees, as dictionary content in "%SYS".
void SeedSystemClasses(GlobalStore& store);
// The demo namespace: User.DemoForm, a designed form class, and User.Person, a persistent class.
void SeedDemo(GlobalStore& store, const std::string& ns);

// The CSP applications: the namespace's own ("/csp/" + the namespace in lower case), then one per
// folder under the files root's "csp" folder; folder is the server folder, empty when missing.
struct CSPApplication {
    std::string address;
    std::string folder;
};
std::vector<CSPApplication> CSPApplications(const std::string& filesRoot, const std::string& ns);

// The folders and files at a CSP address under the files root, by name.
struct CSPFolderEntry {
    std::string name;
    std::string serverName; // the full path on the server
    bool folder = false;
    long long size = 0;
};
std::vector<CSPFolderEntry> CSPFolderEntries(const std::string& filesRoot, const std::string& address);

// "YYYY-MM-DD HH:MM:SS" of a $HOROLOG text; "" when it is none.
std::string HorologToOdbc(const std::string& h);

} // namespace fenrik::emu
