/*
 * Checks which names may be put into server code, kind by kind, and how a refused name is
 * reported. One table of rows feeds both IsServerName, which answers with a bool, and
 * CheckServerName, which throws ETarvelUserError, so the two cannot drift apart unseen. A second,
 * smaller table fixes the text of the refusal.
 */
#include "serverlink/NameGrammar.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace fenrik {
namespace {

using namespace std::string_literals;
using K = TServerName;

// Each row: a kind, a name, whether the name may go into server code as that kind.
struct Case {
    // The kind decides as much as the text: "Cache.Temp1" passes as a global, while a dotted
    // "Na.me" is refused as a member.
    K kind;
    // A std::string and not a char pointer, so that a NUL inside a name is kept and counts towards
    // its length.
    std::string name;
    bool valid;
};

// Most refused rows differ from a valid name by one feature, so a failing row points at the rule
// that changed. Cyrillic letters are single code page bytes; some literals are split because a hex
// escape would take the following digit 1 into itself. "US\0ER" needs its s suffix, since without
// it the name would shrink to "US" and pass. The rows of 255 and 256 letters mark the length limit
// of a namespace. When a kind is added or a rule is changed, add rows on both sides of the new
// border.
const Case kCases[] = {
    // Local variables: the Latin and Cyrillic letters of the code page, digits after the first.
    {K::Variable, "F0", true},
    {K::Variable, "%x", true},
    {K::Variable, "isForm", true},
    {K::Variable, "Name", true},
    {K::Variable,
     "\xC8\xEC\xFF\xA8\xB8"
     "1",
     true}, // Cyrillic, with both Yo
    {K::Variable, "", false},
    {K::Variable, "%", false},
    {K::Variable, "%1", false},
    {K::Variable, "0F", false},
    {K::Variable, "F 0", false},
    {K::Variable, "a_b", false},
    {K::Variable, "a%", false},
    {K::Variable, "a.b", false},
    {K::Variable, "x\n", false},
    {K::Variable, "a\"", false},
    {K::Variable, "a=1 k ^X", false},
    {K::Variable,
     "\xB9"
     "1",
     false}, // the numero sign is no letter
    {K::Member, "%OnNew", true},
    {K::Member, "Name2", true},
    {K::Member, "Na.me", false},
    // Classes: dotted parts, each a word; a "%" only in front.
    {K::Class, "User.Person", true},
    {K::Class, "%Library.Persistent", true},
    {K::Class, "Person", true},
    {K::Class, "A1.B2.C3", true},
    {K::Class, "\xCA\xEB\xE0\xF1\xF1.\xC8\xEC\xFF", true},
    {K::Class, "", false},
    {K::Class, "%", false},
    {K::Class, "A..B", false},
    {K::Class, "A.", false},
    {K::Class, ".A", false},
    {K::Class, "1A", false},
    {K::Class, "A.1B", false},
    {K::Class, "A.%B", false},
    {K::Class, "My Class.X", false},
    {K::Class, "A_B", false},
    {K::Class, "X\")  k ^Y  s Z=(\"", false},
    // Routines: the extension in upper case decides; later parts may start with a digit.
    {K::Routine, "Test.MAC", true},
    {K::Routine, "%Util.INC", true},
    {K::Routine, "User.Person.1.INT", true},
    {K::Routine, "B.BAS", true},
    {K::Routine, "Test.mac", false},
    {K::Routine, "Test.CLS", false},
    {K::Routine, "Test", false},
    {K::Routine, ".MAC", false},
    {K::Routine, "1Test.MAC", false},
    {K::Routine, "A..B.MAC", false},
    {K::Routine, "A\").MAC", false},
    {K::Global, "BLOB", true},
    {K::Global, "%SYS", true},
    {K::Global, "Cache.Temp1", true},
    {K::Global, "^BLOB", false},
    {K::Global, "A.", false},
    // Global references: literal subscripts only.
    {K::GlobalReference, "^G", true},
    {K::GlobalReference, "^G(\"a\",1)", true},
    {K::GlobalReference, "^%SYS(\"WebServer\",\"Port\")", true},
    {K::GlobalReference, "^G(\"say \"\"hi\"\"\")", true},
    {K::GlobalReference, "^G(\"\")", true},
    {K::GlobalReference, "^G(-1.5,.5,2)", true},
    {K::GlobalReference, "G", false},
    {K::GlobalReference, "^", false},
    {K::GlobalReference, "^G(", false},
    {K::GlobalReference, "^G()", false},
    {K::GlobalReference, "^G(1,)", false},
    {K::GlobalReference, "^G(1))", false},
    {K::GlobalReference, "^G(1) k ^X", false},
    {K::GlobalReference, "^G(\"a)", false},
    {K::GlobalReference, "^G(\"a\"\")", false},
    {K::GlobalReference, "^G(\"a\nb\")", false},
    {K::GlobalReference, "^G(x)", false},
    {K::GlobalReference, "^G(1.2.3)", false},
    {K::GlobalReference, "^G(-)", false},
    {K::GlobalReference, "^G(.)", false},
    {K::GlobalReference, "^|\"USER\"|G", false},
    {K::GlobalReference, "^@x", false},
    {K::GlobalReference, "^G*", false},
    // CSP addresses.
    {K::CspAddress, "/csp/user", true},
    {K::CspAddress, "/csp/user/page.csp", true},
    {K::CspAddress, "/csp/user/sub/", true},
    {K::CspAddress, "/csp/\xF1\xF2\xF0.csp", true},
    {K::CspAddress, "", false},
    {K::CspAddress, "/", false},
    {K::CspAddress, "csp/user", false},
    {K::CspAddress, "/csp//user", false},
    {K::CspAddress, "/csp/../mgr/x", false},
    {K::CspAddress, "/csp/./x", false},
    {K::CspAddress, "/csp/a\\b", false},
    {K::CspAddress, "/csp/a\"b", false},
    {K::CspAddress, "/csp/a\rb", false},
    // Namespaces: a field of the connect request, so no ":" and no NUL.
    {K::NameSpace, "USER", true},
    {K::NameSpace, "%SYS", true},
    {K::NameSpace, "DEV-2_b", true},
    {K::NameSpace, std::string(255, 'N'), true},
    {K::NameSpace, "USER:1", false},
    {K::NameSpace, "US\0ER"s, false},
    {K::NameSpace, "", false},
    {K::NameSpace, "%", false},
    {K::NameSpace, "-A", false},
    {K::NameSpace, "1A", false},
    {K::NameSpace, "A.B", false},
    {K::NameSpace, std::string(256, 'N'), false},
};

TEST(NameGrammar, EachKindTakesOnlyNamesOfItsRule) {
    // The rows are tested with EXPECT, so one run lists every row that disagrees.
    for (const Case& c : kCases) {
        // Prints the kind as a number and the name in quotes, which makes an empty name or one
        // with a blank at its end visible.
        EXPECT_EQ(IsServerName(c.kind, c.name), c.valid) << static_cast<int>(c.kind) << " '" << c.name << "'";
        if (c.valid)
            EXPECT_NO_THROW(CheckServerName(c.kind, c.name)) << c.name;
        else
            EXPECT_THROW(CheckServerName(c.kind, c.name), ETarvelUserError) << c.name;
    }
}

TEST(NameGrammar, TheRefusalNamesTheNameAndItsKind) {
    // The blank in "a b" makes it invalid for all six kinds listed, so one text serves every row
    // and just the name of the kind changes. These messages reach the user, so their wording is
    // compared in full.
    const struct {
        K kind;
        const char* message;
    } cases[] = {
        {K::Variable, "'a b' is not a valid server variable name."},
        {K::Class, "'a b' is not a valid class name."},
        {K::Routine, "'a b' is not a valid routine name."},
        {K::GlobalReference, "'a b' is not a valid global reference."},
        {K::CspAddress, "'a b' is not a valid CSP address."},
        {K::NameSpace, "'a b' is not a valid namespace name."},
    };
    for (const auto& c : cases) {
        // Caught by hand because EXPECT_THROW would not look at the text.
        try {
            CheckServerName(c.kind, "a b");
            // Notes the failure without leaving the test, so the kinds that follow are still
            // checked.
            ADD_FAILURE() << c.message;
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
} // namespace fenrik
