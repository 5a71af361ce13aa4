/*
 * Checks the text rules that depend on the server: how class names are written for a given major
 * version, how that version is read from the server's answer, and how the user code section is
 * found in a routine's lines. The functions work on plain texts, so tables of inputs and expected
 * results are enough and no connection is needed.
 */
#include "serverlink/ServerText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;

TEST(ServerText, ClassNamesByServerVersion) {
    struct Case {
        const char* name;
        int version;
        const char* normalized;
    };
    // For version 3 the package is dropped and only the last part stays, so "MyApp.Data.Form1"
    // becomes "Form1". For version 5 a name without a package gains one: %Library if it begins
    // with a percent sign, User if not. An empty name stays empty.
    const Case cases[] = {
        {"%Library.Persistent", 3, "%Persistent"},
        {"User.Form1", 3, "Form1"},
        {"MyApp.Data.Form1", 3, "Form1"},
        {"%Persistent", 3, "%Persistent"},
        {"Form1", 3, "Form1"},
        {"%Library.Persistent", 5, "%Library.Persistent"},
        {"Persistent", 5, "User.Persistent"},
        {"%Persistent", 5, "%Library.Persistent"},
        {"MyApp.Form1", 4, "MyApp.Form1"},
        {"", 5, ""},
        {"", 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeClassName(c.name, c.version), c.normalized) << c.name << " v" << c.version;

    // The given package is used only for a name that has neither a package nor a percent sign, and
    // only where the version keeps packages. If it is empty, User takes its place.
    EXPECT_EQ(QualifyClassName("Form1", 5, "MyApp"), "MyApp.Form1");
    EXPECT_EQ(QualifyClassName("Form1", 3, "MyApp"), "Form1");
    EXPECT_EQ(QualifyClassName("Form1", 5, ""), "User.Form1");
    EXPECT_EQ(QualifyClassName("%String", 6, "MyApp"), "%Library.String");
    EXPECT_EQ(QualifyClassName("Other.Type", 6, "MyApp"), "Other.Type");
    EXPECT_EQ(QualifyClassName("", 6, "MyApp"), "");
}

TEST(ServerText, ServerVersionFromTheFourthWord) {
    const struct {
        const char* answer;
        int major;
        double number;
    } cases[] = {
        {"Cache Objects Version 5.0.12 build 1", 5, 5.0},
        {"Cache Objects Version 4.2", 4, 4.2},
        {"Cache Objects Version 4.3", 4, 4.3},
        {"Cache Objects Version x.7", 4, 0.7},
        {"Cache Objects Version 5", 5, 5.0},
        {"Cache Objects Version +-5.1", 4, 0.1},
        {"", 4, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerMajorVersion(c.answer), c.major) << c.answer;
        EXPECT_DOUBLE_EQ(ServerVersionNumber(c.answer), c.number) << c.answer;
    }
}

TEST(ServerText, UserCodeMarkers) {
    const std::vector<std::string> empty = {" s x=1", " ;Beginning of user code", " ;End of user code", " q"};
    const std::vector<std::string> filled = {" ;Beginning of user code", " w 1", " ;End of user code"};
    // The misspelt marker is deliberate: this form is recognised as well and must not be corrected
    // here.
    const std::vector<std::string> old = {" ;Begining of user code", " ;End of user code"};
    const std::vector<std::string> both = {" ;Begining of user code", " w 1", " ;Beginning of user code",
                                           " ;End of user code"};
    const std::vector<std::string> none = {" ;End of user code"};
    EXPECT_EQ(UserCodeStart(empty), 1);
    EXPECT_TRUE(UserCodeIsEmpty(empty));
    EXPECT_FALSE(UserCodeIsEmpty(filled));
    EXPECT_EQ(UserCodeStart(old), 0);
    EXPECT_TRUE(UserCodeIsEmpty(old));
    // The other spelling stands earlier, at index 0, yet index 2 is returned, so taking the first
    // marker of either kind would be wrong.
    EXPECT_EQ(UserCodeStart(both), 2); // the current spelling wins
    EXPECT_EQ(UserCodeStart(none), -1);
    EXPECT_FALSE(UserCodeIsEmpty(none));
    // A start marker without an end marker does not count as an empty section.
    EXPECT_FALSE(UserCodeIsEmpty({" ;Beginning of user code"}));
}
