/*
 * Checks the fixed routine text that HookRoutineTemplate returns: its size, its CR LF line ends,
 * its comment header and its six empty hooks. The text is first cut into lines, and the later
 * checks all work on that one vector, so a broken line end stops the test before any of them runs.
 */
#include "serverlink/HookRoutineTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;

TEST(HookRoutineTemplate, HookRoutineTemplateLayout) {
    const std::string& text = HookRoutineTemplate();
    EXPECT_EQ(text.size(), 2479u);
    // Without two characters the substr below would start from a wrapped-round position and throw.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    std::vector<std::string> lines;
    // Text after the last CR LF would make find return npos and stop the test here, so a full pass
    // proves that the final line is ended too. The step of 2 skips the pair itself.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find("\r\n", from);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    // The cut was made at CR LF pairs, so a CR or LF still inside a line stands alone.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare line break in: " << line;
    EXPECT_EQ(lines[0], " ; Brindock hook routine. See corresponding functions for details.");

    // The header is comment lines up to the first empty line.
    std::size_t i = 0;
    while (i < lines.size() && !lines[i].empty()) {
        EXPECT_EQ(lines[i].substr(0, 2), " ;") << lines[i];
        ++i;
    }
    for (const char* word : {"Username", "ObjectName", "ObjectType", "&OpenMode", "&Message", "\"CLS\"",
                             "\"INT\"", "\"MAC\"", "\"BAS\"", "\"CSP\"", "\"CSR\""})
        EXPECT_NE(text.find(word), std::string::npos) << word;

    // The labels, in order, each followed by " q 0" and an empty line.
    std::vector<std::string> labels;
    // A label is a line that starts in the first column. Header and code lines start with a blank,
    // so they are passed over and the order of the labels is kept.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty() || lines[k][0] == ' ')
            continue;
        labels.push_back(lines[k]);
        // Keeps the two reads below inside the vector when a label comes too near the end.
        ASSERT_LT(k + 2, lines.size());
        EXPECT_EQ(lines[k + 1], " q 0");
        EXPECT_EQ(lines[k + 2], "");
    }
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "PostRead(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PreRead(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PreSave(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PostSave(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PostModify(UserName, ObjectName, ObjectType, &OpenMode, &Message)",
                          "PostClose(Username, ObjectName, ObjectType, &OpenMode, &Message)",
                      }));
}
