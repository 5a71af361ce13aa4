#pragma once
// The form commands of the File menu that make classes: New ClassForm (also the class tree's "New
// class") and the form wizard (no entry in this edition). A new form class takes its kind from the
// start class's answer at start-up: a web form start class makes web form classes.

#include "frame/FrameSeams.h"

#include <string>

namespace fenrik {

class TClassEditorHost;
class TClassExplorer;

// A new form class's name, normalised; raises when it does not fit the class-name grammar or a
// loaded class or a class on the server has it. New ClassForm and the form wizard ask it.
std::string CheckNewFormClassName(TClassEditorHost& host, TClassExplorer& explorer, const std::string& typed);

class TFormClassCommands : public TFrameFeature {
public:
    // Registers New ClassForm and the form wizard.
    TFormClassCommands(TClassEditorHost& host, TClassExplorer& explorer);
    ~TFormClassCommands() override;
    TFormClassCommands(const TFormClassCommands&) = delete;
    TFormClassCommands& operator=(const TFormClassCommands&) = delete;

    void NewClassForm1Click();
    void miFormWizardClick();

    // A new class's name, normalised; raises when it does not fit the class-name grammar or a
    // loaded class or a class on the server has it.
    std::string CheckNewClassName(const std::string& typed);

private:
    TClassEditorHost& host_;
    TClassExplorer& explorer_;
};

} // namespace fenrik
