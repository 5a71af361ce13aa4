#pragma once
// What the Options dialog shows and writes, apart from its widgets: the settings it edits read
// into one set of values at show and written back by OK, the compile flags, the completion delay
// bar and the code template rule. The global viewer's limits are its own.

#include "sources/GlobalViewerSettings.h"

#include <array>
#include <string>
#include <string_view>

namespace fenrik {

class THive;
class TVRegistry;

inline constexpr std::size_t kCompileFlagCount = 18;
using TCompileFlags = std::array<bool, kCompileFlagCount>;

// A box is checked exactly when the text holds its letters anywhere, with case.
TCompileFlags CompileFlagsOf(std::string_view compileOptions);
// "c" and the letters of every checked box, in table order.
std::string CompileOptionsText(const TCompileFlags& flags);

// The delay bar (1 to 5) for a completion delay in milliseconds, and back (500 to 1,500).
int DelayBarPosition(int timeOutMs);
int DelayOfPosition(int position);

// A code template can be confirmed when its name and its code hold more than blanks.
bool TemplateCanConfirm(std::string_view name, std::string_view code);

struct TOptionsValues {
    // "Class Editor" page.
    bool SaveChanges = false, CalculateEmptyLines = false, ClearEventLog = false;
    bool GenerateOptimizedInitialization = false, ExportCDLWithoutHeader = false;
    // " Class Explorer ".
    bool Datatype = false, System = false, Project = false, TRVCL = false;
    // Code templates and completion.
    bool CodeInsight = false, CodeComplete = false, ParametersHint = false;
    int DelayPosition = 1;
    TCompileFlags CompileFlags{};
    // "Code Editor" page.
    std::string FontName;
    std::string FontSize;
    int FontCharSet = 0;
    bool AutoIndent = false, SmartTab = false, TabsToSpaces = false;
    std::string TabSize;
    // "Global Editor" page.
    std::string GlobalViewerFontName;
    std::string GlobalViewerFontSize;
    int GlobalViewerFontCharSet = 0;
    bool GlobalConfirmNodeDelete = false;
    // "CSP" page: the built-in address when the setting is empty.
    std::string CSPRoot;
};

// The values the dialog shows, from the settings.
TOptionsValues ReadOptions(const TVRegistry& settings);
// Writes the values back; true when a class explorer box differs from its stored setting.
bool WriteOptions(TVRegistry& settings, const TOptionsValues& values);

} // namespace fenrik
