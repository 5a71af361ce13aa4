#pragma once
// The window as the project export sees it, on a connection and a class list the test gives: the
// export path setting and scripted answers to the save and read-only questions.

#include "projects/ProjectExport.h"

#include <string>

namespace fenrik::test {

class ScriptedExportHost : public TProjectExportHost {
public:
    ScriptedExportHost(TMConnect& cc, TClassListService& classes) : cc_(cc), classes_(classes) {}

    std::string eximPath;
    bool saveAnswer = true;
    int saveQuestions = 0;
    bool overwriteReadOnly = false;

    TMConnect& ExportConnection() override { return cc_; }
    TClassListService& ExportClassList() override { return classes_; }
    int ExportServerMajorVersion() override { return 5; }
    bool ExportServerClassInstalled() override { return false; }
    std::string EximPath() override { return eximPath; }
    void SetEximPath(const std::string& path) override { eximPath = path; }
    bool ConfirmSaveProject() override {
        ++saveQuestions;
        return saveAnswer;
    }
    bool ConfirmOverwriteReadOnly(const std::string&) override { return overwriteReadOnly; }

private:
    TMConnect& cc_;
    TClassListService& classes_;
};

} // namespace fenrik::test
