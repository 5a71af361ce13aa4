#pragma once
// What the compile commands ask of the class editor: the class save and the compile options
// dialog. It does nothing until the class editor installs itself, so the compile of a class works
// before the rest is there.

#include <string>

namespace fenrik {

class TClassSaveSeam {
public:
    virtual ~TClassSaveSeam() = default;
    // The main window's class save of the named class, design written first. Raises what
    // refuses the save (a refused pre-save event, "Error while saving class!").
    virtual void SaveClass(const std::string& /*className*/) {}
    // Shows the compile options dialog, which edits the "CompileOptions" setting.
    virtual void ShowCompileOptions() {}
};

} // namespace fenrik
