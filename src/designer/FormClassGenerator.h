#pragma once
// The form-class generator: from a form's design it writes the server members that rebuild the form
// at run time (Initialization creating one wrapper object per control and setting its values,
// Destroy, %OnNew, OnCreate, LoadResources), one class property per control, the event handlers,
// and named streams for the pictures; it also converts designs of the older format, whose pictures
// name project images.
//
// The design is read whole before the class changes: a text the reader refuses, or a value that
// cannot become code, stops the run with its line and leaves the class as it was.

#include "designer/GeneratorWalk.h"

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TCacheClass;

struct TDFMAnalyzerOptions {
    // The stream is form text; otherwise a binary form resource, converted to text first.
    bool StreamIsText = true;
    // The optimized form of Initialization (binding macros) instead of the plain one.
    bool OptimizedInitialization = false;
    // Where classes are found by name; the program's registry when none is given.
    const TStreamRegistry* Registry = nullptr;
};

class TDFMAnalyzer {
public:
    // Copies the form. A binary form that cannot be read raises EBinaryFormError.
    explicit TDFMAnalyzer(std::string_view formStream, const TDFMAnalyzerOptions& options = {});

    // Writes the generated members into the class, naming server classes for the version the class
    // carries (TCacheClass::ServerVersion). With createEventMethods the handlers the class
    // lacks are created (the wizard and the imports) and warnings are recorded; otherwise the
    // headers of existing handlers are only rewritten (the save). Raises EDesignTextError naming
    // the line of what cannot be generated, ETarvelUserError for a picture of an unregistered class.
    void Generate(TCacheClass& cls, bool createEventMethods);

    // The root object's class name: the text after the first ": " of the first line, trimmed.
    std::string GetFormClassName() const;
    // The names of the reports that report components of the design name.
    void GetReportNames(std::vector<std::string>& list) const;

    // Converts a design of the older format, whose picture, icon, image-list and report properties
    // name the class's named streams, into the current design text with the data in place; the
    // new text becomes the class's design and its DesignDefinition, the members are generated with
    // Initialization left empty, and the named streams are cleared. A property whose stream is
    // missing is left out with a warning.
    void UpgradeDesign(TCacheClass& cls);

    const std::string& Text() const { return FText; }
    const std::vector<std::string>& Lines() const { return FLines; }
    bool OptimizedInitialization() const { return FOptions.OptimizedInitialization; }
    const std::vector<TGeneratorWarning>& Warnings() const { return FWarnings; }

private:
    TGeneratedForm Walk(const std::string& text, const std::vector<std::string>& lines, TCacheClass& cls,
                        bool createEventMethods) const;
    void Apply(TCacheClass& cls, const TGeneratedForm& form, bool createEventMethods) const;

    TDFMAnalyzerOptions FOptions;
    std::string FText;
    std::vector<std::string> FLines;
    std::vector<TGeneratorWarning> FWarnings;
};

// Adds the design-version property when the class lacks it.
void AddDesignVersionProperty(TCacheClass& cls);

} // namespace fenrik
