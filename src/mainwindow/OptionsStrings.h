#pragma once
// The texts of the Options dialog and its settings, each written once here and used letter for
// letter.

namespace fenrik::text {

// The compiler's flags: the letters the "CompileOptions" text is made of, in the order it is
// written, and the caption of each flag's box.
struct TCompileFlag {
    const char* letters;
    const char* caption;
};
inline constexpr TCompileFlag kCompileFlags[] = {
    {"a", "Include application classes"},
    {"b", "Include sub classes"},
    {"d", "Display"},
    {"e", "Delete extent"},
    {"f", "Force a compilation even when classes instances are in use"},
    {"h", "Generate help"},
    {"k", "Keep source"},
    {"l", "Use lock while compilation classes"},
    {"p", "Include percent classes"},
    {"q", "SQL-only compilation"},
    {"r", "Recursive.  It means include all the classes that are dependency predecessors"},
    {"s", "Include system classes"},
    {"u", "Update only.  It means do not compile classes that are up-to-date"},
    {"v", "Keep objects valid"},
    {"y", "Include classes that are related to the current class in the way that they either reference to or "
          "are referenced by the current class in SQL usage"},
    {"o1", "Optimize ..Property to i%Property where possible"},
    {"o2", "Optimize calls within this class, no incremental compile support"},
    {"o3", "Optimize calls within this class and to system classes"},
};
// What OK writes before the letters of the checked boxes.
inline constexpr char kCompileFlagsLead[] = "c";

// The global viewer's limits, kept outside the settings store and written only when the key is
// there already.
inline constexpr char kGlobalViewerKey[] = "Software\\Tarvel\\GlobalViewer";
inline constexpr char kFetchTimesValue[] = "FetchTimes";
inline constexpr char kMaxLenValue[] = "MaxLen";

} // namespace fenrik::text
