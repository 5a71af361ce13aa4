#pragma once
// Shared fixtures of the generator tests: a form class model to generate into, the members it gets
// as a readable text for golden files, and designs made of lines.

#include "classmodel/CacheClass.h"
#include "classmodel/Fixtures.h"
#include "designer/FormClassGenerator.h"
#include "designer/PaletteClasses.h"

#include <memory>
#include <string>
#include <vector>

namespace fenrik::test {

// The registry as the main window leaves it: the palette classes and the helpers they stream.
inline const TStreamRegistry& DesignRegistry() {
    static const TStreamRegistry registry = [] {
        TStreamRegistry r = StreamRegistry();
        RegisterMainWindowClasses(r);
        return r;
    }();
    return registry;
}

inline TDFMAnalyzerOptions GeneratorOptions(bool optimized = false, bool text = true) {
    TDFMAnalyzerOptions o;
    o.OptimizedInitialization = optimized;
    o.StreamIsText = text;
    o.Registry = &DesignRegistry();
    return o;
}

inline std::unique_ptr<TCacheClass> NewFormClass(int version = 5) {
    auto c = std::make_unique<TCacheClass>();
    c->SetClassName("User.Orders");
    c->ServerVersion = version;
    c->FullyLoaded = true;
    c->IsForm = true;
    c->HasDesign = true;
    c->Super = "%Library.TMFormClass";
    return c;
}

// A design from its lines, joined by CR LF.
inline std::string DesignOf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// Generates the design's members into cls.
inline void Generate(TCacheClass& cls, const std::string& design, bool optimized = false,
                     bool handlers = false) {
    TDFMAnalyzer analyzer(design, GeneratorOptions(optimized));
    cls.Design = design;
    analyzer.Generate(cls, handlers);
}

inline const TCacheMethod& MethodOf(const TCacheClass& cls, const std::string& name) {
    const int at = cls.IndexOfMethod(name);
    if (at < 0)
        throw std::runtime_error("no method " + name);
    return cls.Methods[at];
}

// Every method, property and named stream, one field a line, in the class's order.
inline std::string DumpMembers(const TCacheClass& cls) {
    std::string out;
    for (int i = 0; i < cls.Methods.Count(); ++i) {
        const TCacheMethod& m = cls.Methods[i];
        out += "method " + m.Name + "\n";
        if (!m.FormalSpec.empty())
            out += "  FormalSpec: " + m.FormalSpec + "\n";
        if (!m.ReturnType.empty())
            out += "  ReturnType: " + m.ReturnType + "\n";
        if (!m.PublicList.empty())
            out += "  PublicList: " + m.PublicList + "\n";
        if (m.ClassMethod)
            out += "  ClassMethod\n";
        for (const std::string& line : m.Code.ToList())
            out += "  |" + Escape(line) + "\n";
    }
    for (int i = 0; i < cls.Properties.Count(); ++i) {
        const TCacheProperty& p = cls.Properties[i];
        out += "property " + p.Name + ": " + p.Type;
        if (!p.InitialExpression.empty())
            out += " = " + p.InitialExpression;
        if (p.MultiDimensional)
            out += " [multidimensional]";
        out += "\n";
    }
    for (int i = 0; i < cls.StreamItems.Count(); ++i) {
        const TStreamItem& s = cls.StreamItems[i];
        out += "stream " + s.Name + " from " + std::to_string(s.StartPos) + " to " +
               std::to_string(s.EndPos) + ", " + std::to_string(s.Stream.size()) + " bytes\n";
    }
    return out;
}

} // namespace fenrik::test
