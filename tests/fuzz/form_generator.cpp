// Random design texts into the form-class generator: it must generate the members or refuse the
// design with an error (a line-numbered one when the text is at fault), never crash or hang; and
// every line it writes must have one of the shapes of the generated code, so that nothing of the
// design reaches the code except names, numbers and string literals.
//
// The first byte chooses the form of Initialization and whether handlers are created.
#include "classmodel/CacheClass.h"
#include "designer/DesignText.h"
#include "designer/FormClassGenerator.h"
#include "designer/PaletteClasses.h"
#include "designer/Strings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// A hand-written matcher of line shapes: a pattern of literal text and placeholders such as {R}.
class TShape {
public:
    explicit TShape(std::string_view line) : s(line) {}

    // Matches the whole line in one pass without backtracking: a placeholder takes all it can and
    // gives nothing back. So {R} must stop at a dot for "..{R}.{P}=" to work: on
    // "..Edit1.Font.Size=" {R} takes "Edit1" and {P} takes "Font.Size".
    bool Match(std::string_view pattern) {
        // Starting over here lets one object be tried against pattern after pattern, whatever
        // position a failed attempt left behind.
        i = 0;
        for (std::size_t p = 0; p < pattern.size();) {
            // "{X}" and "{V1}" are placeholders; any other brace is the code's own.
            const std::size_t close = pattern.find('}', p);
            if (pattern[p] == '{' && p + 1 < pattern.size() &&
                std::isupper(static_cast<unsigned char>(pattern[p + 1])) && close != std::string_view::npos &&
                close - p <= 3) {
                if (!Placeholder(pattern.substr(p + 1, close - p - 1)))
                    return false;
                p = close + 1;
            } else if (i < s.size() && s[i] == pattern[p]) {
                ++i;
                ++p;
            } else {
                return false;
            }
        }
        // Text left over is a mismatch, so " q" does not accept " q $$$OK".
        return i == s.size();
    }

private:
    // substr throws when i is past the end, so each rule must keep i at or below s.size().
    bool Peek(std::string_view t) const { return s.substr(i).starts_with(t); }
    // Moves on only when the whole text is there; a failed try leaves i alone, so callers can test
    // one alternative after another.
    bool Lit(std::string_view t) {
        if (!Peek(t))
            return false;
        i += t.size();
        return true;
    }
    // Bytes from 0x80 up count as letters, so names with non-ASCII characters in UTF-8 pass. The
    // cast to unsigned char in the callers is needed both for this test and for isalpha.
    static bool Letter(unsigned char c) { return std::isalpha(c) || c >= 0x80 || c == '_' || c == '%'; }
    bool Name() {
        if (i >= s.size() || !Letter(static_cast<unsigned char>(s[i])))
            return false;
        while (i < s.size() &&
               (Letter(static_cast<unsigned char>(s[i])) || std::isdigit(static_cast<unsigned char>(s[i]))))
            ++i;
        return true;
    }
    bool Dotted() {
        if (!Name())
            return false;
        // A dot is taken only when a letter follows; otherwise it stays for the pattern to match.
        while (i + 1 < s.size() && s[i] == '.' && Letter(static_cast<unsigned char>(s[i + 1]))) {
            ++i;
            Name();
        }
        return true;
    }
    bool Digits() {
        const std::size_t from = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        return i > from;
    }
    // Sign, fraction and exponent are optional, but digits must come first and must follow an E.
    // "-1.5E+10" and "3." pass, ".5" and "1E" do not.
    bool Number() {
        Lit("-");
        if (!Digits())
            return false;
        if (Lit("."))
            Digits();
        if (Lit("E") || Lit("e")) {
            if (!Lit("-"))
                Lit("+");
            return Digits();
        }
        return true;
    }
    // A doubled quote is one character of the text, so """" is a literal holding a single quote. A
    // raw line break or a missing closing quote fails, which keeps a literal from running out of
    // its line.
    bool Str() {
        if (!Lit("\""))
            return false;
        while (i < s.size()) {
            if (s[i] == '\r' || s[i] == '\n')
                return false;
            if (s[i] == '"') {
                if (i + 1 < s.size() && s[i + 1] == '"') {
                    i += 2;
                    continue;
                }
                ++i;
                return true;
            }
            ++i;
        }
        return false;
    }
    // A text by the string rule: literals joined by line-break codes.
    bool Text() {
        if (!Str())
            return false;
        // Each joining code must be followed by another literal: "a"_$c(13,10)_"b" passes, a line
        // ending in the code does not.
        while (Lit("_$c(13,10)_") || Lit("_$c(13)_") || Lit("_$c(10)_") || Lit("_$C(13,10)_"))
            if (!Str())
                return false;
        return true;
    }
    bool Ref() {
        if (Lit("StaticControl("))
            return Str() && Lit(")");
        return Name();
    }
    // Takes the rule for one item as a member pointer, so strings, flags and mixed elements share
    // the list syntax. "$lb()" passes, but an empty item between commas does not.
    bool PlainList(bool (TShape::*item)()) {
        if (!Lit("$lb("))
            return false;
        if (Lit(")"))
            return true;
        do {
            if (!(this->*item)())
                return false;
        } while (Lit(","));
        return Lit(")");
    }
    bool Element() { return Str() || Number(); }
    bool Value() {
        // Consumes nothing, so $lb(,1) passes in Values with an empty first item. At the end of a
        // line neither character follows, so an empty {V1} there is refused.
        if (Peek(",") || Peek(")"))
            return true; // an empty text
        Lit("+");        // a value that names a design object is handed over as a reference
        // Must come before the plain list below, which also begins with "$lb(" but has no item
        // rule that accepts ##this.
        if (Lit("$lb(##this,"))
            return Str() && Lit(")");
        if (Peek("$lb("))
            return PlainList(&TShape::Element);
        if (Lit("$$$"))
            return Name();
        // Must come before the ".." case, where Dotted would take "Resources.GetAt" and stop at
        // the parenthesis.
        if (Lit("..Resources.GetAt("))
            return Str() && Lit(")");
        if (Lit(".."))
            return Peek("StaticControl(") ? Ref() : Dotted();
        if (Peek("\""))
            return Text();
        // Whatever is left must be a number, so a bare word or an expression from the design is
        // refused as a value.
        return Number();
    }
    bool Values() {
        if (!Lit("$lb("))
            return false;
        do {
            if (!Value())
                return false;
        } while (Lit(","));
        return Lit(")");
    }
    bool Flag() { return Lit("0") || Lit("1"); }
    // Free text is allowed only because {X} stands in a comment line; a line break would end that
    // comment and let the remainder become code.
    bool Rest() {
        for (; i < s.size(); ++i)
            if (s[i] == '\r' || s[i] == '\n')
                return false;
        return true;
    }
    // An empty list passes at the end of the line or before ")", so handlers without arguments
    // still match "$lb({L})".
    bool NameList() {
        if (i >= s.size() || s[i] == ')')
            return true;
        do {
            if (!Name())
                return false;
        } while (Lit(","));
        return true;
    }
    // An unknown key fails, so a mistyped placeholder makes its pattern match nothing.
    bool Placeholder(std::string_view k) {
        if (k == "C")
            return Dotted();
        if (k == "R")
            return Ref();
        if (k == "N")
            return Name();
        if (k == "P")
            return Dotted();
        if (k == "D")
            return Digits();
        if (k == "S")
            return Str();
        if (k == "Q")
            return PlainList(&TShape::Str);
        if (k == "V")
            return Values();
        if (k == "V1")
            return Value();
        if (k == "F")
            return PlainList(&TShape::Flag);
        if (k == "L")
            return NameList();
        if (k == "X")
            return Rest();
        return false;
    }

    // A view only: the line given to the constructor must outlive this object.
    std::string_view s;
    std::size_t i = 0;
};

// One match is enough, so order does not matter, but spaces count exactly. The empty entry matches
// only an empty line.
const char* const kShapes[] = {
    // Initialization
    " s MApplication.ClientState=\"Loading\"",
    " s MApplication.ClientState=\"NoWait\"",
    " s MApplication.ClientState=\"Wait\"",
    " d ..LoadResources()",
    " $$$STARTBINDING",
    " $$$FINISHBINDING",
    " q",
    " $$$CREATECONTROL({C},..Form,0,TRVCLParentAddress,0)",
    " s ..Form=##class({C}).%New(initvalue)",
    " $$$CREATECONTROL({C},..{R},..{R},0,{D})",
    " s ..{R}=##class({C}).%New($lb(..{R}.Address,0))",
    " d ..{R}.Items.Add(..{R})",
    " d ..{R}.Add(..{R})",
    " ;s ..{R}.{P}={V1}",
    " d ..{R}.SetMultiProperty({Q},{V},{F})",
    " d ..{R}.{N}.SetMultiProperty({Q},{V})",
    " d item.SetMultiProperty({Q},{V},{F})",
    " d item.{N}.SetMultiProperty({Q},{V})",
    " n item s item=..{R}.{N}.Add()",
    // Destroy and OnCreate
    " d ..Resources.RemoveAt({S})",
    " q $$$OK",
    // LoadResources
    " s method=##class(%Dictionary.MethodDefinition).%OpenId({S})",
    "",
    " ;Extracting resource for {X}",
    " s stream=##class(%GlobalCharacterStream).%New()",
    " d method.Implementation.MoveTo({D})",
    " d ..Resources.SetAt(stream,{S})",
    // Handlers
    " ; Args format: $lb({L})",
    " n {L}",
    " s {N}=##class(%TMPersistent).GetObjOref($lg(Args,{D}))",
    " s {N}=$lg(Args,{D})",
    " ;Beginning of user code",
    " ;End of user code",
    " s Args=$lb({L})",
    "   ",
};

bool HasShape(const std::string& line) {
    TShape shape(line);
    for (const char* pattern : kShapes)
        if (shape.Match(pattern))
            return true;
    // Lines that are always the same: the body of %OnNew, the loader's head and its reading loop.
    for (const char* fixed : fenrik::text::kOnNewBody)
        if (line == fixed)
            return true;
    for (const char* fixed : fenrik::text::kLoadResourcesHead)
        if (line == fixed)
            return true;
    for (const char* fixed : fenrik::text::kLoadResourcesLoop)
        if (line == fixed)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and shared by all inputs; being static, it outlives each analyzer that gets its
    // address through the options.
    static const fenrik::TStreamRegistry registry = [] {
        fenrik::TStreamRegistry r = fenrik::StreamRegistry();
        fenrik::RegisterMainWindowClasses(r);
        return r;
    }();
    // Without this check data[0] would be read from an empty input and size - 1 would wrap around.
    if (size == 0)
        return 0;
    // Bit 0 selects the optimized Initialization, bit 1 the handlers, bit 2 a web form; the rest
    // are ignored. A mode of 6 gives a web form with handlers and the other Initialization.
    const std::uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    fenrik::TCacheClass cls;
    cls.SetClassName("User.Fuzz");
    cls.ServerVersion = 5;
    cls.FullyLoaded = true;
    cls.IsForm = true;
    cls.IsWebForm = (mode & 4) != 0;
    fenrik::TDFMAnalyzerOptions options;
    options.OptimizedInitialization = (mode & 1) != 0;
    options.Registry = &registry;
    try {
        // Construction and generation share the try block, so a refusal from either is handled
        // alike. Exceptions of other types escape and count as a crash.
        fenrik::TDFMAnalyzer analyzer(text, options);
        analyzer.Generate(cls, (mode & 2) != 0);
    } catch (const fenrik::EDesignTextError& e) {
        // Line numbers start at 1, so a smaller one means the error does not say where the text is
        // at fault.
        if (e.Line < 1)
            std::abort();
        return 0;
    } catch (const fenrik::ETarvelUserError&) {
        return 0; // a picture of a class not registered, or one that cannot be decoded
    }
    // Reached only when generation succeeded; a refused design has returned already and its partly
    // filled class is not checked.
    for (int m = 0; m < cls.Methods.Count(); ++m)
        for (const std::string& line : cls.Methods[m].Code.ToList())
            if (!HasShape(line)) {
                // Printed before the abort so the report shows the offending line. When the
                // generator gains a new form of line, kShapes needs a pattern for it, as narrow as
                // possible.
                std::fprintf(stderr, "method %s, a line of no known shape: %s\n", cls.Methods[m].Name.c_str(),
                             line.c_str());
                std::abort();
            }
    return 0;
}
