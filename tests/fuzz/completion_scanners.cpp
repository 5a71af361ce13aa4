// Arbitrary lines through what completion and hints run on the text before the caret: the chain
// parsers, both type resolvers, the label, include, macro and declaration scanners, the parameter
// index and the whole completion and hint handlers. Nothing may crash, and every call must end
// (the fuzzer's time-out catches a loop).
#include "codeeditor/ClassCatalog.h"
#include "codeeditor/CodeAssist.h"
#include "codeeditor/CodeAssistHost.h"
#include "codeeditor/CodeBuffer.h"
#include "codeeditor/CompletionText.h"
#include "codeeditor/FuncDictionary.h"
#include "codeeditor/MacroDictionary.h"
#include "codeeditor/NameChain.h"
#include "codeeditor/ParamHints.h"
#include "codeeditor/RoutineLabels.h"
#include "platform/CodePage.h"
#include "support/FeatureHostStub.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

using namespace fenrik;

namespace {

// A few classes whose members refer to each other, so walks can go round.
class Catalog : public TClassCatalog {
public:
    Catalog() {
        // Self leads back to A.B, and C leads to C.D, whose Back returns to A.B, so a chain such
        // as Self.C.Back.C resolves at each step and can be as long as the input makes it.
        TClassSummary a{"A.B",
                        {{"Self", "A.B"}, {"C", "C.D"}},
                        {{"Next", "x:A.B", "A.B", false}, {"%New", "", "A.B", true}}};
        TClassSummary c{"C.D", {{"Back", "A.B"}}, {{"Make", "", "C.D", true}}};
        classes_.emplace(a.Name, a);
        classes_.emplace(c.Name, c);
    }
    // The map is filled only in the constructor, so a returned pointer stays valid as long as the
    // catalog; an unknown name gives null.
    const TClassSummary* FindClass(const QString& name) override {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : &it->second;
    }
    // Deliberately out of step with FindClass: %SYSTEM.Util is listed but has no summary, while
    // C.D has one but is not listed.
    QStringList ClassListNames() const override { return {"A.B", "%SYSTEM.Util"}; }

private:
    std::map<QString, TClassSummary> classes_;
};

class Host : public TCodeAssistHost, public test::FeatureHostStub {
public:
    // The second include name carries a stray quote, so the handlers also meet a malformed name.
    TEditedClass EditedClass() const override { return {"A.B", "Inc1,%Bad\"", true}; }
    // One parameter with a type, one with a type and a default, one with neither.
    QString NodeMethodFormalSpec() const override { return "p:A.B,q:C.D=1,r"; }
    bool MethodCodePageShown() const override { return true; }
    bool ActiveEditorIsCodeEditor() const override { return true; }
    QStringList AutoCreateLines() const override { return {"A.B=Main"}; }
    double GetServerVersionNumber() override { return 5.0; }
    TClassCatalog& ClassCatalog() override { return catalog; }
    TServerRequests* Connection() override { return nullptr; }
    Catalog catalog;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = ToQString(std::string(reinterpret_cast<const char*>(data), size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting an empty text still gives one empty line, so back() has an element even for empty
    // input.
    const QString last = lines.back();
    static Host host;
    static TCacheFuncInfo functions;

    QStringList chain;
    // The chain is not cleared here between calls: each parser is handed the list as the one
    // before left it.
    for (bool skip : {false, true}) {
        ParseCosChain(last, chain, skip);
        const TResolveContext context{&host.catalog, true, "A.B"};
        ResolveCosType(chain, lines, host.NodeMethodFormalSpec(), context);
        ParseBasicChain(last, chain, skip);
        ResolveBasicType(chain, lines, host.NodeMethodFormalSpec(), context);
    }
    CollectLabelSignatures(lines);
    QString formal;
    FindLabelParams(lines, last, formal);
    LabelFormalList(lines, int(lines.size()) - 1);
    CollectIncludeNames(lines);
    TCacheDefineInfo macros(nullptr, CollectIncludeNames(lines), lines);
    // Steps by an eighth of the line, which bounds the work on long ones: 80 characters give
    // carets 0, 10, up to 80. Below 16 characters the step is 1, and the caret also lands one past
    // the end.
    for (int caret = 0; caret <= last.size() + 1; caret += std::max<qsizetype>(1, last.size() / 8)) {
        int call = -1;
        GetParamIndex(last, caret, call, false);
        GetParamIndex(last, caret, call, true);
        QString macro;
        if (FindMacroCall(last, caret, macro))
            MacroParamsFromItems(macros.ItemList(), macro, formal);
    }
    FindClosingParen(last, 0);
    NewDeclaredNames(last);
    DimDeclaredNames(last);

    TCodeAssist assist(host, functions);
    for (TCodeLanguage language : {TCodeLanguage::ObjectScript, TCodeLanguage::Basic}) {
        for (bool methodCode : {true, false}) {
            // The column is 1 to 3 beyond the last line's length, depending on the input size:
            // "ab\ncd" has 5 bytes, so column 2 + 1 + 2 = 5 in row 2. Each pass gets a fresh
            // buffer, since completion may edit it.
            TMemoryCodeBuffer buffer(lines, {int(last.size()) + 1 + int(size % 3), int(lines.size())});
            const TCompletionResult r = assist.Execute(buffer, methodCode, language);
            // An item and its insert text share an index, so the lists must be equally long.
            if (r.ItemList.size() != r.InsertList.size())
                std::abort();
            if (!r.ItemList.isEmpty())
                TCodeAssist::CodeCompletion(buffer, r.ItemList.back());
            // Both hint handlers run for either language, on the buffer as the completion above
            // left it.
            assist.GetParamHint(buffer, methodCode);
            assist.GetBasicParamHint(buffer, methodCode);
            int highlight = 0;
            assist.GetParamHintChange(buffer, language, highlight);
        }
    }
    return 0;
}
