#pragma once
// The part of a feature's host that every feature shares, answered for tests that do not look at
// it: status texts and pages go nowhere, commands register on a registry of its own, and there is
// no data module or dialog service.

#include "frame/CommandRegistry.h"
#include "frame/FeatureHost.h"

#include <stdexcept>
#include <string>

namespace fenrik::test {

class FeatureHostStub : public virtual TFeatureHost {
public:
    void SetStatusPanelText(TStatusField, const std::string&) override {}
    void ShowProgress() override {}
    void SetProgress(int) override {}
    void HideProgress() override {}
    void ShowLeftPage(TLeftPage) override {}
    void ShowEditorPage(TEditorPage) override {}
    TCommandRegistry& CommandRegistry() override { return registry; }
    void CommandsChanged() override {}
    TDM& DataModule() const override { throw std::logic_error("no data module in this test"); }
    TUserDialogs& Dialogs() const override { throw std::logic_error("no dialogs in this test"); }
    const std::string& CurrentClassName() const override { return currentClass; }

    TCommandRegistry registry;
    std::string currentClass;
};

} // namespace fenrik::test
