/*
 * Translates between the settings store and the plain values the Options dialog works with.
 * ReadOptions fills a TOptionsValues by setting name, turning the stored delay into a bar position
 * and the flag text into an array of booleans; WriteOptions does the reverse and reports whether
 * the class explorer filters differ from what was stored. Both must name the same settings with
 * the same sub key, or a value written by OK would not come back at the next show.
 */
#include "options/OptionsValues.h"

#include "options/OptionsStrings.h"
#include "platform/SettingsHive.h"
#include "platform/Text.h"
#include "serverlink/Settings.h"
#include "serverlink/Strings.h"

#include <cmath>

namespace fenrik {

namespace {

// The four class explorer settings sit under this sub key; the other settings named here are read
// and written without one.
constexpr char kClassExplorer[] = "ClassExplorer";
constexpr int kDelayStepMs = 250;
constexpr int kDelayBaseMs = 500;

// CompileFlagsOf and CompileOptionsText index the table and the array with one counter, so a
// difference in size would read past the end or drop a flag.
static_assert(std::size(text::kCompileFlags) == kCompileFlagCount);

bool Bool(const TVRegistry& settings, const char* name, const char* subKey = nullptr) {
    return subKey ? settings.GetValue(name, std::string(subKey)).AsBool() : settings.GetValue(name).AsBool();
}

std::string Text(const TVRegistry& settings, const char* name) {
    return settings.GetValue(name).AsString();
}

int Integer(const TVRegistry& settings, const char* name) {
    return settings.GetValue(name).AsInteger();
}

} // namespace

TCompileFlags CompileFlagsOf(std::string_view compileOptions) {
    // Letters may come in any order and unknown ones are skipped: "ckzb" checks b and k, and
    // writing the result gives "cbk".
    TCompileFlags flags{};
    for (std::size_t i = 0; i < kCompileFlagCount; ++i)
        flags[i] = compileOptions.find(text::kCompileFlags[i].letters) != std::string_view::npos;
    return flags;
}

std::string CompileOptionsText(const TCompileFlags& flags) {
    // With no box checked the text is just "c".
    std::string out = text::kCompileFlagsLead;
    for (std::size_t i = 0; i < kCompileFlagCount; ++i)
        if (flags[i])
            out += text::kCompileFlags[i].letters;
    return out;
}

// Clamping comes after the rounding: 600 ms gives 0.4, so 0 steps and position 1; 625 gives 0.5,
// also 0 by the even rule; 875 gives 1.5, so 2 steps and position 3; 5000 gives 18 steps, cut to
// position 5.
int DelayBarPosition(int timeOutMs) {
    // A real division rounded to the nearest whole number, a half to the even one.
    const double steps = std::nearbyint(static_cast<double>(timeOutMs - kDelayBaseMs) / kDelayStepMs);
    const double position = steps + 1;
    return position < 1 ? 1 : position > 5 ? 5 : static_cast<int>(position);
}

// Inverse on the bar's own points: 1 gives 500 and 5 gives 1,500. Other delays do not survive the
// round trip; 600 comes back as 500.
int DelayOfPosition(int position) {
    return position * kDelayStepMs + kDelayStepMs;
}

bool TemplateCanConfirm(std::string_view name, std::string_view code) {
    return !Trim(name).empty() && !Trim(code).empty();
}

TOptionsValues ReadOptions(const TVRegistry& settings) {
    TOptionsValues v;
    v.Datatype = Bool(settings, "Datatype", kClassExplorer);
    v.System = Bool(settings, "System", kClassExplorer);
    v.Project = Bool(settings, "Project", kClassExplorer);
    v.TRVCL = Bool(settings, "TRVCL", kClassExplorer);
    v.SaveChanges = Bool(settings, "SaveChanges");
    v.CalculateEmptyLines = Bool(settings, "CalculateEmptyLines");
    v.ClearEventLog = Bool(settings, "ClearEventLog");
    v.ExportCDLWithoutHeader = Bool(settings, "ExportCDLWithoutHeader");
    v.GlobalConfirmNodeDelete = Bool(settings, "GlobalConfirmNodeDelete");
    v.FontName = Text(settings, "FontName");
    v.FontSize = Text(settings, "FontSize");
    v.FontCharSet = Integer(settings, "FontCharSet");
    v.AutoIndent = Bool(settings, "AutoIndent");
    v.SmartTab = Bool(settings, "SmartTab");
    v.TabsToSpaces = Bool(settings, "TabsToSpaces");
    v.TabSize = Text(settings, "TabSize");
    const TGlobalViewerFont globalFont = ReadGlobalViewerFont(settings);
    v.GlobalViewerFontName = globalFont.Name;
    v.GlobalViewerFontSize = globalFont.Size;
    v.GlobalViewerFontCharSet = globalFont.CharSet;
    v.CodeComplete = Bool(settings, "CodeComplete");
    v.DelayPosition = DelayBarPosition(Integer(settings, "CodeCompleteTimeOut"));
    v.ParametersHint = Bool(settings, "ParametersHint");
    v.CodeInsight = Bool(settings, "CodeInsight");
    v.CompileFlags = CompileFlagsOf(Text(settings, "CompileOptions"));
    v.CSPRoot = Text(settings, "CSPRoot");
    // Keeps the box on the CSP page from opening empty.
    if (v.CSPRoot.empty())
        v.CSPRoot = text::kDefaultCSPRoot;
    v.GenerateOptimizedInitialization = Bool(settings, "GenerateOptimizedInitialization");
    return v;
}

bool WriteOptions(TVRegistry& settings, const TOptionsValues& v) {
    // Taken before the first SetValue; afterwards the store would already equal v and no change
    // could be detected.
    const TOptionsValues stored = ReadOptions(settings);
    const bool explorerChanged = v.Datatype != stored.Datatype || v.System != stored.System ||
                                 v.Project != stored.Project || v.TRVCL != stored.TRVCL;
    const std::string explorer = kClassExplorer;
    settings.SetValue("Datatype", v.Datatype, explorer);
    settings.SetValue("System", v.System, explorer);
    settings.SetValue("Project", v.Project, explorer);
    settings.SetValue("TRVCL", v.TRVCL, explorer);
    settings.SetValue("FontName", v.FontName);
    settings.SetValue("FontSize", v.FontSize);
    settings.SetValue("FontCharSet", v.FontCharSet);
    settings.SetValue("AutoIndent", v.AutoIndent);
    settings.SetValue("SmartTab", v.SmartTab);
    settings.SetValue("TabsToSpaces", v.TabsToSpaces);
    settings.SetValue("TabSize", v.TabSize);
    settings.SetValue("GlobalViewerFontName", v.GlobalViewerFontName);
    settings.SetValue("GlobalViewerFontSize", v.GlobalViewerFontSize);
    settings.SetValue("GlobalViewerFontCharSet", v.GlobalViewerFontCharSet);
    settings.SetValue("SaveChanges", v.SaveChanges);
    settings.SetValue("CalculateEmptyLines", v.CalculateEmptyLines);
    settings.SetValue("ClearEventLog", v.ClearEventLog);
    settings.SetValue("ExportCDLWithoutHeader", v.ExportCDLWithoutHeader);
    settings.SetValue("CodeComplete", v.CodeComplete);
    // The store keeps milliseconds, not the bar position.
    settings.SetValue("CodeCompleteTimeOut", DelayOfPosition(v.DelayPosition));
    settings.SetValue("ParametersHint", v.ParametersHint);
    settings.SetValue("CodeInsight", v.CodeInsight);
    settings.SetValue("GlobalConfirmNodeDelete", v.GlobalConfirmNodeDelete);
    settings.SetValue("CompileOptions", CompileOptionsText(v.CompileFlags));
    settings.SetValue("GenerateOptimizedInitialization", v.GenerateOptimizedInitialization);
    settings.SetValue("CSPRoot", v.CSPRoot);
    return explorerChanged;
}

} // namespace fenrik
