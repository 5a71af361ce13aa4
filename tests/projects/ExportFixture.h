#pragma once
// The window as the project export sees it: a connection to the project fake server, a class
// list made in the test, the export path setting, and scripted answers to the save and
// read-only questions.

#include "FakeClassList.h"
#include "ProjectServer.h"
#include "projects/ProjectExport.h"

#include <QTemporaryDir>

#include <string>

namespace fenrik::test {

class ExportHost : public TProjectExportHost {
public:
    ProjectServer fake;
    TMConnect cc;
    FakeClassList classList;
    QTemporaryDir dir;
    std::string eximPath;
    bool saveAnswer = true;
    int saveQuestions = 0;

    ExportHost() {
        fake.Connect(cc);
        eximPath = dir.path().toStdString() + "/";
    }
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    TMConnect& ExportConnection() override { return cc; }
    TClassListService& ExportClassList() override { return classList; }
    int ExportServerMajorVersion() override { return 5; }
    bool ExportServerClassInstalled() override { return false; }
    std::string EximPath() override { return eximPath; }
    void SetEximPath(const std::string& path) override { eximPath = path; }
    bool ConfirmSaveProject() override {
        ++saveQuestions;
        return saveAnswer;
    }
    bool ConfirmOverwriteReadOnly(const std::string&) override { return false; }
};

} // namespace fenrik::test
