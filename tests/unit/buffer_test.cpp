/*
 * Checks that a Buffer fills to 7,999 characters plus a terminator, ignores further appends of
 * every kind shown, and joins strings, characters, counted prefixes and formatted text in order,
 * with a null string adding nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "buffer.h"

TEST(Buffer, AppendStopsOneBeforeCapacityAndStaysTerminated)
{
    Buffer b;
    std::string big(9000, 'x');
    b.append(big.c_str());
    EXPECT_EQ(b.size(), 7999u);
    EXPECT_EQ(b.data[7999], 0);
    b.append('y');
    b.append("more", 4);
    b.appendf("%d", 12345);
    EXPECT_EQ(b.size(), 7999u);
    EXPECT_EQ(std::string(b.c_str()), big.substr(0, 7999));
}

TEST(Buffer, AppendsInOrder)
{
    Buffer b;
    b.append("ab");
    b.append('c');
    b.append("defg", 2);
    b.appendf("%s-%02d", "x", 7);
    b.append(static_cast<const char *>(nullptr));
    EXPECT_STREQ(b.c_str(), "abcde" "x-07");
    b.clear();
    EXPECT_TRUE(b.empty());
    EXPECT_STREQ(b.c_str(), "");
}
