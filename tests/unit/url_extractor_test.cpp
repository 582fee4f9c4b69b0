#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "url_extractor.h"

namespace {

// Each row: the line, the clicked byte (the first byte of `at` in the line),
// and the address found ("" for none).
struct url_case {
    const char *name;
    const char *line;
    const char *at;
    const char *url;
};

const url_case cases[] = {
    // Examples of the rules.
    {"www_with_comma", "go to www.example.org, then", "example", "www.example.org"},
    {"name_path_full_stop", "see example.com/help/index.html.", "help", "example.com/help/index.html"},
    {"mail_address", "write to someone@example.com today", "example", ""},
    {"decimal_number", "it costs 3.50 gold", "50", ""},
    {"scheme", "open http://x.y/a?b=1 now", "x.y", "http://x.y/a?b=1"},
    {"https_scheme", "https://secure.example.net/", "secure", "https://secure.example.net/"},
    {"ftp_scheme", "[ftp://files.example.net/pub]", "files", "ftp://files.example.net/pub]"},
    {"click_on_scheme", "at http://example.com", "http", "http://example.com"},
    {"click_on_last_byte", "example.com", "m", "example.com"},
    // Trailing and leading punctuation.
    {"question_mark", "did you see www.example.com?", "example", "www.example.com"},
    {"several_trimmed", "(www.example.com...)", "www", "www.example.com"},
    {"leading_dots", "...example.org", "example", "example.org"},
    {"semicolon_kept", "www.example.com;", "www", "www.example.com;"},
    {"exclamation_ends", "www.example.com!", "www", "www.example.com"},
    // Brackets and quotes.
    {"opening_parenthesis", "www.example.com(see)", "www", "www.example.com"},
    {"inside_parentheses", "(example.com/x)", "example", "example.com/x"},
    {"angle_brackets", "<http://example.com/>", "example", "http://example.com/"},
    {"quotes", "'example.com' \"x.org\"", "x.org", "x.org"},
    {"backquote", "`www.a.b`", "a.b", "www.a.b"},
    {"asterisk", "*example.com*", "example", "example.com"},
    // The scheme starts the address inside a longer word.
    {"scheme_inside_word", "link:http://example.com/", "example", "http://example.com/"},
    {"scheme_case_sensitive", "HTTP://EXAMPLE.COM", "EXAMPLE", ""},
    {"www_case_sensitive", "WWW.example.COM", "example", ""},
    // Ports and colons.
    // A port passes the colon rule, but the ending must still be followed
    // by the end or a "/".
    {"port_after_ending", "example.com:4000", "example", ""},
    {"www_port", "www.example.com:4000", "www", "www.example.com:4000"},
    {"port_in_path", "example.com/game:4000", "example", "example.com/game:4000"},
    {"colon_letter_in_path", "example.com/game:x", "example", ""},
    {"colon_without_digit", "note:example.com", "example", ""},
    {"trailing_colon", "example.com:", "example", ""},
    {"www_with_colon", "www.example.com:abc", "www", "www.example.com:abc"},
    // The ending: 2 to 4 lower-case letters, then the end or "/".
    {"two_letters", "example.de", "example", "example.de"},
    {"four_letters", "example.info", "example", "example.info"},
    {"five_letters", "example.abcde", "example", ""},
    {"one_letter", "example.c", "example", ""},
    {"upper_case_ending", "example.COM", "example", ""},
    {"ending_then_digits", "file.txt2", "file", ""},
    {"ending_in_middle", "a.bc/def.12345", "def", "a.bc/def.12345"},
    {"file_name", "readme.txt", "readme", "readme.txt"},
    // Not URL characters at the click.
    {"click_on_space", "example.com is", " is", ""},
    {"click_on_parenthesis", "x (example.com)", "(", ""},
    // Bytes of 128 and above end the word.
    {"high_bytes_end", "\xe9www.example.com\xe9", "www", "www.example.com"},
    {"high_byte_clicked", "www.caf\xe9.com", "\xe9", ""},
    {"high_byte_splits", "caf\xe9.com/x", "com", ""},
    // Mail-address rule only without a scheme.
    {"at_with_scheme", "http://user@example.com/", "user", "http://user@example.com/"},
    {"at_with_www", "www.example.com/@me", "www", ""},
    {"no_dot", "localhost:8080", "local", ""},
};

class UrlExtractor : public testing::TestWithParam<url_case> {};

} // namespace

TEST_P(UrlExtractor, FindsTheAddressAroundTheClick)
{
    const url_case &c = GetParam();
    std::string line = c.line;
    size_t at = line.find(c.at);
    ASSERT_NE(at, std::string::npos);
    Buffer out;
    int start = -1, end = -1;
    int found = extract_url(out, c.line, static_cast<int>(at), &start, &end);
    std::string want = c.url;
    if (want.empty()) {
        EXPECT_EQ(found, 0) << "found [" << out.c_str() << "]";
        return;
    }
    ASSERT_EQ(found, 1);
    EXPECT_EQ(std::string(out.c_str()), want);
    // start and end (inclusive) name the address in the line.
    EXPECT_EQ(line.substr(start, end - start + 1), want);
}

INSTANTIATE_TEST_SUITE_P(Table, UrlExtractor, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<url_case> &info) { return info.param.name; });

TEST(UrlExtractorEdges, PositionsOutsideTheText)
{
    Buffer out;
    int start = 0, end = 0;
    EXPECT_EQ(extract_url(out, "www.example.com", -1, &start, &end), 0);
    EXPECT_EQ(extract_url(out, "www.example.com", 15, &start, &end), 0);
    EXPECT_EQ(extract_url(out, "", 0, &start, &end), 0);
    EXPECT_EQ(extract_url(out, nullptr, 0, &start, &end), 0);
}

TEST(UrlExtractorEdges, VeryLongWordIsCutToTheBuffer)
{
    // A word longer than the buffer: the address is cut at 7,999 bytes, the
    // positions still name the whole word.
    std::string word = "http://example.com/" + std::string(9000, 'a');
    std::string line = "x " + word + " y";
    Buffer out;
    int start = 0, end = 0;
    ASSERT_EQ(extract_url(out, line.c_str(), 5000, &start, &end), 1);
    EXPECT_EQ(out.size(), Buffer::capacity - 1);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, static_cast<int>(2 + word.size() - 1));
    EXPECT_EQ(std::string(out.c_str()), word.substr(0, Buffer::capacity - 1));
}

TEST(UrlExtractorEdges, EveryExcludedCharacterEndsTheWord)
{
    for (char c : std::string(" '\"`!()*<>")) {
        std::string line = std::string("www.a.com") + c + "x";
        Buffer out;
        int start = 0, end = 0;
        ASSERT_EQ(extract_url(out, line.c_str(), 0, &start, &end), 1) << c;
        EXPECT_STREQ(out.c_str(), "www.a.com") << c;
        EXPECT_FALSE(is_url_char(static_cast<unsigned char>(c)));
    }
    for (int c = 32; c < 127; c++) {
        if (!strchr(" '\"`!()*<>", c)) {
            EXPECT_TRUE(is_url_char(static_cast<unsigned char>(c))) << c;
        }
    }
    EXPECT_FALSE(is_url_char('\t'));
    EXPECT_FALSE(is_url_char(127));
    EXPECT_FALSE(is_url_char(200));
}
