/*
 * Builds and inspects the line lists that make up event handler methods. A handler starts with a
 * header generated from the event's parameters and closed by a begin marker; user code follows,
 * then an end marker and closing lines. Creating and rewriting share one header writer, while the
 * state checks find the markers again by searching the lines. The markers are therefore the only
 * record of where user code lies, and a method without them is reported as kept and is not
 * rewritten.
 */
#include "designer/EventMethods.h"

#include "classmodel/CacheClass.h"
#include "designer/DesignModel.h"
#include "designer/PaletteClasses.h"
#include "designer/Strings.h"
#include "platform/Text.h"
#include "serverlink/Strings.h"

#include <algorithm>

namespace fenrik {

namespace {

int FindLine(const TCodeLines& code, const char* marker) {
    for (std::size_t i = 0; i < code.size(); ++i)
        if (SameText(code[i], marker))
            return static_cast<int>(i);
    return -1;
}

bool IsObjectParam(const TParamInfo& param, const TStreamRegistry& registry) {
    return param.TypeName == text::kObjectParamType || registry.IsRegistered(param.TypeName);
}

} // namespace

std::string EventParamNames(const TTypeInfo& event) {
    std::string names;
    for (const TParamInfo& p : event.Params) {
        if (!names.empty())
            names += ',';
        names += p.Name;
    }
    return names;
}

// Returns the index of the first line matching either begin marker, or -1. Accepting the old
// marker keeps methods that carry it recognisable; a rewrite replaces it with the current one.
int FindUserCodeStart(const TCodeLines& code) {
    for (std::size_t i = 0; i < code.size(); ++i)
        if (SameText(code[i], text::kUserCodeBegin) || SameText(code[i], text::kUserCodeBeginOld))
            return static_cast<int>(i);
    return -1;
}

int FindUserCodeEnd(const TCodeLines& code) {
    return FindLine(code, text::kUserCodeEnd);
}

// Puts the header in front of the lines already in code, so these land right after the begin
// marker. The joined names are returned for the caller's closing line.
std::string WriteEventMethodHeader(const TTypeInfo& event, TCodeLines& code,
                                   const TStreamRegistry& registry) {
    const std::string names = EventParamNames(event);
    const std::size_t n = event.Params.size();
    TCodeLines header;
    header.push_back(Format(text::kHandlerArgsFormat, {names}));
    if (n > 0)
        header.push_back(Format(text::kHandlerNew, {names}));
    for (std::size_t i = 0; i < n; ++i) {
        const TParamInfo& p = event.Params[i];
        // Positions count from 1: for parameters A and B, B has i = 1 and is written with 2.
        header.push_back(Format(IsObjectParam(p, registry) ? text::kHandlerObjectParam : text::kHandlerParam,
                                {p.Name, static_cast<std::int64_t>(i + 1)}));
    }
    header.push_back(text::kUserCodeBegin);
    for (std::string_view line : code)
        header.push_back(line);
    code = std::move(header);
    return names;
}

bool RewriteEventMethodHeader(TCacheMethod& method, const TTypeInfo& event, const TStreamRegistry& registry) {
    const int start = FindUserCodeStart(method.Code);
    if (start < 0)
        return false;
    method.Code.erase(method.Code.begin(), method.Code.begin() + start + 1);
    WriteEventMethodHeader(event, method.Code, registry);
    return true;
}

TCacheMethod& CreateEventMethod(TCacheClass& cls, const std::string& name, const TTypeInfo& event,
                                const TStreamRegistry& registry) {
    const int at = cls.IndexOfMethod(name);
    TCacheMethod& method = at >= 0 ? cls.Methods[at] : cls.AddMethod(name);
    // Web form handlers get no markers here, so this branch returns before the header is written.
    if (cls.IsWebForm) {
        method.FormalSpec = text::kWebHandlerFormalSpec;
        method.Code.push_back(text::kWebHandlerLine);
        method.Code.push_back(text::kWebHandlerLine);
        method.ClassMethod = true;
        return method;
    }
    method.FormalSpec = text::kHandlerFormalSpec;
    const std::string names = WriteEventMethodHeader(event, method.Code, registry);
    method.Code.push_back(text::kUserCodeEnd);
    if (!event.Params.empty())
        method.Code.push_back(Format(text::kHandlerArgsBack, {names}));
    method.Code.push_back(text::kLineQuit);
    return method;
}

THandlerState EventMethodState(const TCacheMethod& method) {
    // Both markers must be there: an end marker alone in the first line is no empty handler, and
    // deleting it would lose whatever follows.
    const int start = FindUserCodeStart(method.Code);
    const int end = FindUserCodeEnd(method.Code);
    // Markers at 3 and 4 give hsEmpty; a missing end marker gives a negative difference and
    // hsKept.
    return start >= 0 && end - start == 1 ? hsEmpty : hsKept;
}

// Looser than hsEmpty: blank lines between the markers also count as no code.
bool HasNoUserCode(const TCacheMethod& method) {
    const int start = FindUserCodeStart(method.Code);
    const int end = FindUserCodeEnd(method.Code);
    if (start < 0 || end <= start)
        return false;
    return std::all_of(method.Code.begin() + start + 1, method.Code.begin() + end,
                       [](std::string_view line) { return Trim(line).empty(); });
}

THandlerState EventMethodState(const TCacheClass& cls, const std::string& name) {
    const int at = cls.IndexOfMethod(name);
    if (at < 0)
        return hsMissing;
    return EventMethodState(cls.Methods[at]);
}

// Compares parameter names and their order through the first line; parameter types are not
// checked.
bool IsCompatibleEventMethod(const TCacheMethod& method, const TTypeInfo& event) {
    return method.FormalSpec == text::kHandlerFormalSpec && method.ReturnType.empty() &&
           !method.Code.empty() &&
           method.Code.front() == Format(text::kHandlerArgsFormat, {EventParamNames(event)});
}

} // namespace fenrik
