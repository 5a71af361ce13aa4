#pragma once
// What tests of Run share: a host that records what Run asks of the window and an opener that
// records the addresses.

#include "formrun/FormRun.h"
#include "platform/LocalFiles.h"
#include "platform/UserDialogs.h"
#include "support/FeatureHostStub.h"
#include "support/RecordingProgram.h"

#include <string>
#include <vector>

namespace fenrik::test {

class RunHost : public FeatureHostStub, public TFormRunHost {
public:
    TUserDialogs& Dialogs() const override { return UserDialogs(); }
    TMConnect& RunConnection() override { return *cc; }
    void ApplyPendingPageEdits() override { log.push_back("apply"); }
    void ClearEventLog() override { log.push_back("clear"); }
    std::string ProgramFolder() const override { return folder; }

    TMConnect* cc = nullptr;
    std::string folder;
    std::vector<std::string> log;
};

class RecordingOpener : public TDocumentOpener {
public:
    RecordingOpener() { SetDocumentOpener(this); }
    ~RecordingOpener() override { SetDocumentOpener(nullptr); }
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

} // namespace fenrik::test
