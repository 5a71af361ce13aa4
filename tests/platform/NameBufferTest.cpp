/*
 * Checks that name buffers trim blanks, read null as empty text, cut long names and can be
 * refilled.
 */
#include "platform/NameBuffer.h"

#include <gtest/gtest.h>

#include <string>

using namespace fenrik;

TEST(NameBuffer, NameBuffers) {
    TNameBuffer* b = AllocNameBuffer("  User.Form1 ");
    EXPECT_EQ(NameBufferText(b), "User.Form1");
    FreeNameBuffer(b);
    EXPECT_EQ(NameBufferText(nullptr), "");

    const std::string longName(80, 'x');
    b = AllocNameBuffer(longName);
    EXPECT_EQ(NameBufferText(b), std::string(64, 'x')); // kept to the buffer, no overrun
    // A shorter name leaves no tail of the 64 characters before it.
    FillNameBuffer(*b, "short");
    EXPECT_EQ(NameBufferText(b), "short");
    FreeNameBuffer(b);
}
