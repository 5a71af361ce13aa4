/*
 * Converts the compile setting to tick marks and back through one fixed table. Position i in the
 * tick vector stands for entry i of that table, in both directions. Reading looks for each entry's
 * code in the setting, and writing joins the codes of the ticked entries, so a setting that goes
 * through both comes out in table order, without any text the table does not know.
 */
#include "classeditor/CompileOptions.h"

namespace fenrik {

const std::array<TCompileFlag, kCompileFlagCount>& CompileFlags() {
    // Reading searches for substrings, so no code may occur inside another: "o1" works because no
    // entry has the code "o" or "1".
    static const std::array<TCompileFlag, kCompileFlagCount> flags{{
        {"cba", "a", "Include application classes"},
        {"cbb", "b", "Include sub classes"},
        {"cbd", "d", "Display"},
        {"cbe", "e", "Delete extent"},
        {"cbf", "f", "Force a compilation even when classes instances are in use"},
        {"cbh", "h", "Generate help"},
        {"cbk", "k", "Keep source"},
        {"cbl", "l", "Use lock while compilation classes"},
        {"cbp", "p", "Include percent classes"},
        {"cbq", "q", "SQL-only compilation"},
        {"cbr", "r", "Recursive.  It means include all the classes that are dependency predecessors"},
        {"cbs", "s", "Include system classes"},
        {"cbu", "u", "Update only.  It means do not compile classes that are up-to-date"},
        {"cbv", "v", "Keep objects valid"},
        {"cby", "y",
         "Include classes that are related to the current class in the way that they either reference to or "
         "are referenced by the current class in SQL usage"},
        {"cbo1", "o1", "Optimize ..Property to i%Property where possible"},
        {"cbo2", "o2", "Optimize calls within this class, no incremental compile support"},
        {"cbo3", "o3", "Optimize calls within this class and to system classes"},
    }};
    return flags;
}

std::vector<bool> CompileFlagsOfText(const std::string& setting) {
    std::vector<bool> ticked;
    ticked.reserve(kCompileFlagCount);
    // The order within the setting does not matter: "kro2" and "o2rk" both tick k, r and o2.
    for (const TCompileFlag& flag : CompileFlags())
        ticked.push_back(setting.find(flag.code) != std::string::npos);
    return ticked;
}

std::string CompileOptionsText(const std::vector<bool>& ticked) {
    std::string text;
    const auto& flags = CompileFlags();
    // Stops at the shorter of the two, so a short vector leaves the remaining flags unticked.
    for (std::size_t i = 0; i < flags.size() && i < ticked.size(); ++i)
        if (ticked[i])
            text += flags[i].code;
    return text;
}

} // namespace fenrik
