/*
 * Checks the small text, number, file and angle helpers, mostly with tables of inputs and expected
 * results. The word functions are tested for where a word ends and how case is folded, the copying
 * functions for their bounds and for who frees the result. The fget_line cases go through
 * read_all, which turns a string into a temporary file and records each call until the end.
 * Several tests plant a marker value first, so that a helper writing where it should not is
 * noticed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util.h"

// ---- next_arg ----------------------------------------------------------------

TEST(NextArg, PointsIntoTheSameTextAtTheSecondWord)
{
    // The two leading blanks, "first" and three more blanks take 2 + 5 + 3 = 10 bytes, hence text
    // + 10. The trailing blank stays, as the result is a pointer into the text and not a trimmed
    // copy.
    const char *text = "  first   second ";
    const char *rest = next_arg(text);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest, text + 10);
    EXPECT_STREQ(rest, "second ");

    // Tab and line feed count as blanks too. Writable text gives back a writable pointer.
    char editable[] = "say\t\nhello world";
    char *r = next_arg(editable);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, editable + 5);
}

TEST(NextArg, NullWhenNoSecondWord)
{
    // Blanks after the only word still give null, not a pointer to an empty string, so callers
    // must test for null before reading.
    const char *cases[] = {"single", "  single  ", "single\n", "", "   "};
    for (const char *text : cases)
        EXPECT_EQ(next_arg(text), nullptr) << "[" << text << "]";
    EXPECT_EQ(next_arg(static_cast<const char *>(nullptr)), nullptr);
    // Carriage return is not a blank: it belongs to the word.
    EXPECT_STREQ(next_arg("a\r b"), "b");
    EXPECT_EQ(next_arg("a\rb"), nullptr);
}

// ---- wordcmp / is_abbrev ------------------------------------------------------

struct wordcmp_case {
    const char *text;
    const char *word;
    int expected;
};

TEST(Wordcmp, Table)
{
    // Only the first word of each side is compared, and blanks, tabs and line feeds end it. The
    // "[x" row guards the case folding: '[' is 91 and '{' is 123, 32 apart just like 'A' and 'a',
    // so adding 32 or masking a bit without a range check would make them equal.
    const wordcmp_case cases[] = {
        {"Connect mud.example 23", "connect", 1},
        {"CONNECT", "connect", 1},
        {"connect", "CONNECT extra words", 1},
        {"connect\tx", "connect\n", 1},
        {"connect", "con", 0},    // longer word against its first letters
        {"con", "connect", 0},    // a prefix is not equal
        {"connect\r", "connect", 0}, // CR is part of the word
        {" connect", "connect", 0},  // no skipping of leading blanks
        {"[x", "{x", 0},             // only A..Z are folded
        {"", "", 1},
        {"", "x", 0},
        {nullptr, "x", 0},
        {"x", nullptr, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wordcmp(c.text, c.word), c.expected)
            << (c.text ? c.text : "(null)") << " / " << (c.word ? c.word : "(null)");
}

TEST(Wordcmp, WordsOver400BytesNeverMatch)
{
    // A word of 401 bytes fails even against itself. In the is_abbrev call that succeeds, the full
    // word is already 401 bytes long, so there it is the typed word of 400 that has to stay within
    // the limit.
    std::string w400(400, 'a'), w401(401, 'a');
    EXPECT_EQ(wordcmp(w400.c_str(), w400.c_str()), 1);
    EXPECT_EQ(wordcmp(w401.c_str(), w401.c_str()), 0);
    EXPECT_EQ(is_abbrev(w400.c_str(), (w400 + "b").c_str(), 1), 400);
    EXPECT_EQ(is_abbrev(w401.c_str(), (w401 + "b").c_str(), 1), 0);
}

struct abbrev_case {
    const char *text;
    const char *word;
    int minimum;
    // Number of letters matched, or 0 when the text is no abbreviation.
    int expected;
};

TEST(IsAbbrev, Table)
{
    // The typed word must be a prefix of the full word and have at least `minimum` letters: "con"
    // against "connect" gives 3 with a minimum of 3, but 0 with a minimum of 4. A minimum of 0
    // does not let an empty word match.
    const abbrev_case cases[] = {
        {"con 4000", "connect", 3, 3},
        {"con 4000", "connect", 4, 0},
        {"CONN", "connect", 3, 4},
        {"connect", "connect", 7, 7},
        {"connectx", "connect", 3, 0}, // longer than the word
        {"cox", "connect", 1, 0},
        {"", "connect", 0, 0},         // first bytes differ
        {" con", "connect", 0, 0},
        {"c", "connect", 0, 1},
        {"c", "connect", 2, 0},
        {nullptr, "connect", 0, 0},
        {"con", nullptr, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_abbrev(c.text, c.word, c.minimum), c.expected)
            << (c.text ? c.text : "(null)") << " / " << (c.word ? c.word : "(null)") << " min "
            << c.minimum;
}

// ---- is_int ------------------------------------------------------------------

struct int_case {
    const char *text;
    int expected;
    int value;
};

TEST(IsInt, Table)
{
    // Digits are read up to the first other character, so "42abc" gives 42. A lone "+" is accepted
    // as 0 while a lone "-" is refused, and values out of range stop at the limits of a 32-bit
    // int.
    const int_case cases[] = {
        {"-5", 1, -5},      {"-a", 0, 0},           {"+", 1, 0},     {"+12", 1, 12},
        {"42abc", 1, 42},   {"007", 1, 7},          {"-", 0, 0},     {"a1", 0, 0},
        {" 5", 0, 0},       {"", 0, 0},             {"--5", 0, 0},
        {"99999999999999", 1, 2147483647},          {"-99999999999999", 1, -2147483647 - 1},
    };
    for (const auto &c : cases) {
        // A refused text must leave the caller's variable untouched, which the 12345 shows.
        int out = 12345;
        EXPECT_EQ(is_int(c.text, &out), c.expected) << c.text;
        EXPECT_EQ(out, c.expected ? c.value : 12345) << c.text;
    }
    // The output pointer is optional; with null the call only tells whether the text is a number.
    EXPECT_EQ(is_int("17", nullptr), 1);
    EXPECT_EQ(is_int(nullptr, nullptr), 0);
}

// ---- string functions --------------------------------------------------------

TEST(SafeStrcpy, BoundsAndTermination)
{
    char dst[8];
    memset(dst, 'z', sizeof dst);
    // The size counts the NUL, so 4 leaves room for three characters, and the result is the number
    // copied without the NUL.
    EXPECT_EQ(safe_strcpy(dst, "abcdef", 4), 3);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(dst[4], 'z'); // nothing written past the size

    EXPECT_EQ(safe_strcpy(dst, "ab", 8), 2);
    EXPECT_STREQ(dst, "ab");

    memset(dst, 'z', sizeof dst);
    EXPECT_EQ(safe_strcpy(dst, "abc", 1), 0);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], 'z');

    memset(dst, 'z', sizeof dst);
    // A null source still empties the destination, so the buffer can be read as a string
    // afterwards.
    EXPECT_EQ(safe_strcpy(dst, nullptr, 8), 0);
    EXPECT_EQ(dst[0], 0);

    memset(dst, 'z', sizeof dst);
    EXPECT_EQ(safe_strcpy(dst, "abc", 0), 0); // no room even for the NUL
    EXPECT_EQ(dst[0], 'z');
    EXPECT_EQ(safe_strcpy(nullptr, "abc", 8), 0);
}

TEST(CopyString, CopiesAndStopsAtLengthOrNul)
{
    char *a = copy_string("hello");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "hello");
    // free_string takes the address of the pointer so that it can set it to null after freeing.
    free_string(&a);
    EXPECT_EQ(a, nullptr);

    // The length is an upper limit: a NUL that comes earlier ends the copy, so five bytes of
    // "ab\0cd" give "ab". Length 0 gives an allocated empty string, not null, and it still has to
    // be freed.
    struct {
        const char *text;
        int length;
        const char *expected;
    } cases[] = {
        {"hello", 3, "hel"}, {"hello", 5, "hello"}, {"hi", 10, "hi"},
        {"hello", 0, ""},    {"ab\0cd", 5, "ab"},
    };
    for (const auto &c : cases) {
        char *s = copy_string(c.text, c.length);
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s, c.expected) << c.text << " " << c.length;
        free_string(&s);
    }
    EXPECT_EQ(copy_string(nullptr), nullptr);
}

// The new text may lie inside the old string, so the copy has to be made before the old memory is
// freed. A null pointer is a valid start and simply means there is nothing to free.
TEST(ReplaceString, FreesOldAndCopiesNew)
{
    char *s = nullptr;
    replace_string(&s, "one");
    EXPECT_STREQ(s, "one");
    replace_string(&s, "two words");
    EXPECT_STREQ(s, "two words");
    // Replacing a string by itself must not read freed memory.
    replace_string(&s, s);
    EXPECT_STREQ(s, "two words");
    // A tail of itself too.
    replace_string(&s, s + 4);
    EXPECT_STREQ(s, "words");
    free_string(&s);
    EXPECT_EQ(s, nullptr);
    free_string(&s); // freeing null is harmless
    EXPECT_EQ(s, nullptr);
}

// ---- fget_line ---------------------------------------------------------------

struct line_read {
    // Length of the text plus one, whether or not a line feed followed it; 0 means end of file. An
    // empty line therefore gives 1 and cannot be mistaken for the end.
    int result;
    std::string text; // buffer contents after the call (unchanged marker at EOF)
};

// Reads the content line by line with the given buffer size and returns one entry per call,
// including the last one that reports the end.
static std::vector<line_read> read_all(const std::string &content, int size)
{
    FILE *f = tmpfile();
    EXPECT_NE(f, nullptr);
    fwrite(content.data(), 1, content.size(), f);
    rewind(f);
    std::vector<line_read> out;
    // At least two bytes even for size 1, since the marker and its NUL are written before each
    // call.
    std::vector<char> buffer(size > 0 ? size + 1 : 2);
    // The limit ends the loop if fget_line never reports the end; the surplus entries then fail
    // the count check in the table test.
    for (int guard = 0; guard < 100; guard++) {
        buffer[0] = '#'; // stays when the call leaves the buffer alone
        buffer[1] = 0;
        int r = fget_line(f, buffer.data(), size);
        out.push_back({r, buffer.data()});
        if (r == 0)
            break;
    }
    fclose(f);
    return out;
}

TEST(FgetLine, Table)
{
    // Size 4 holds three characters and the NUL, so "abcdefg" comes back as "abc", "def" and "g"
    // with results 4, 4 and 2. A carriage return counts as text: "ab\r" gives 4.
    struct {
        const char *name;
        std::string content;
        int size;
        std::vector<line_read> expected;
    } cases[] = {
        {"two lines", "ab\ncd\n", 10, {{3, "ab"}, {3, "cd"}, {0, "#"}}},
        {"last line without LF", "ab\ncd", 10, {{3, "ab"}, {3, "cd"}, {0, "#"}}},
        {"empty line", "\nx\n", 10, {{1, ""}, {2, "x"}, {0, "#"}}},
        {"CR kept", "ab\r\n", 10, {{4, "ab\r"}, {0, "#"}}},
        {"NUL ends the line", std::string("ab\0cd\n", 6), 10, {{3, "ab"}, {3, "cd"}, {0, "#"}}},
        {"over-long line split", "abcdefg\n", 4, {{4, "abc"}, {4, "def"}, {2, "g"}, {0, "#"}}},
        // A line that exactly fills the buffer: the line feed is read by the
        // next call, which then sees an empty line.
        {"exact fit", "abc\nd\n", 4, {{4, "abc"}, {1, ""}, {2, "d"}, {0, "#"}}},
        {"size 1 empties, consumes one byte", "ab\n", 1, {{1, ""}, {1, ""}, {1, ""}, {0, "#"}}},
        {"size 2 one byte at a time", "ab\n", 2, {{2, "a"}, {2, "b"}, {1, ""}, {0, "#"}}},
        {"empty file", "", 10, {{0, "#"}}},
    };
    for (const auto &c : cases) {
        auto got = read_all(c.content, c.size);
        // Fatal, because the loop below indexes the expected entries by the number of calls made.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].result, c.expected[i].result) << c.name << " call " << i;
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.name << " call " << i;
        }
    }
}

TEST(FgetLine, SizeZeroWritesNothing)
{
    FILE *f = tmpfile();
    ASSERT_NE(f, nullptr);
    fputs("abc\n", f);
    rewind(f);
    char guard = 'q';
    // With no room at all the result is still 1, not the 0 that means end of file.
    EXPECT_EQ(fget_line(f, &guard, 0), 1);
    EXPECT_EQ(guard, 'q');
    fclose(f);
}

// ---- calc_angle --------------------------------------------------------------

TEST(CalcAngle, Table)
{
    // Angles are whole degrees from 0 up to below 360, with the fraction cut off. The 0.001 added
    // to dx avoids a division by zero: for (0, 1), atan(1/0.001) is about 89.94 and becomes 89,
    // and for (0, -1) it becomes -89 + 360 = 271. Exact right angles are therefore not to be
    // expected on the vertical axis.
    struct {
        int dx, dy, expected;
    } cases[] = {
        {0, 0, 0},     {1, 0, 0},     {0, 1, 89},    {-1, 0, 180},  {0, -1, 271},
        {5, 5, 44},    // atan(5/5.001) is just under 45 degrees
        {-5, 5, 135},  // atan(5/4.999) is just over 45: 180 - 45
        {-5, -5, 225}, // 45 - 180 + 360
        {5, -5, 316},  // -44 + 360
        {10, 1, 5},    {-10, -1, 185}, {1, -100, 271},
    };
    for (const auto &c : cases)
        EXPECT_EQ(calc_angle(c.dx, c.dy), c.expected) << c.dx << ", " << c.dy;
}
