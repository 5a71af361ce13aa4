#pragma once
// The window as the project export sees it: a connection to the project fake server, a class
// list made in the test, the export path setting, and scripted answers to the save and
// read-only questions.

#include "FakeClassList.h"
#include "ProjectServer.h"
#include "support/ExportHost.h"

#include <QTemporaryDir>

#include <string>

namespace fenrik::test {

// The fake server, its connection, the class list and the export folder, made before the host
// that is handed them.
struct ExportWorld {
    ExportWorld() { fake.Connect(cc); }
    ProjectServer fake;
    TMConnect cc;
    FakeClassList classList;
    QTemporaryDir dir;
};

class ExportHost : public ExportWorld, public ScriptedExportHost {
public:
    ExportHost() : ScriptedExportHost(cc, classList) { eximPath = dir.path().toStdString() + "/"; }
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
};

} // namespace fenrik::test
