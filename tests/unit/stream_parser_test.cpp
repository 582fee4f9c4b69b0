// Framing of the server stream: transcript tables replayed whole, split at
// byte boundaries and byte by byte, plus a bounded random-input run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vesk_stream_parser.h"

namespace {

// Checks the parser by comparing what it hands its sink, written out as lines of text, with
// expected lines or with a second run of the same bytes. run_chunks feeds a fresh parser and
// recording_sink with the input cut at given offsets and returns the sink's transcript. Expected
// and recorded lines both go through escape, so control bytes compare and print legibly. The tests
// after the table look at parser state between reads, block size and reset, and the last one needs
// no expected output because it compares two ways of cutting one stream.
std::string escape(const std::string &s)
{
    std::string out;
    // The loop variable is unsigned because a plain char may be signed: 0xFF would then be
    // negative and "%02X" would print it as FFFFFFFF, cut short by the buffer.
    for (unsigned char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            // A backslash is doubled so that a backslash followed by "n" in the data cannot look
            // like an escaped line feed.
            out += "\\\\";
        } else if (c < 32 || c > 126) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Turns sink calls into transcript lines. Adjacent text is merged, so the
// transcript does not depend on how the input was cut into reads; the limits
// every call must respect are checked as the calls arrive.
class recording_sink : public vesk_stream_sink {
public:
    std::vector<std::string> events;
    // Text received since the last event. It becomes a line when another event arrives or the
    // transcript is taken.
    std::string pending_text;
    // Counts the raw calls, which the merged transcript cannot show.
    int display_calls = 0;

    void display_socket_data(const char *data, int len) override
    {
        EXPECT_GE(len, 1);
        EXPECT_LE(len, vesk_stream_parser::TEXT_BLOCK_SIZE);
        display_calls++;
        pending_text.append(data, static_cast<size_t>(len));
    }
    void process_tagged_data(const char *name, const char *payload, int len) override
    {
        // These are EXPECT checks, so a call that breaks a limit is still recorded and shows up in
        // the transcript too.
        EXPECT_LE(strlen(name), 63u);
        EXPECT_GE(len, 0);
        EXPECT_LE(len, 14999);
        // Reads the byte just after the payload: it must be a terminator even when len is 0.
        EXPECT_EQ(payload[len], 0);
        // Built from the length, so a zero byte inside the payload does not cut the copy short.
        std::string p(payload, static_cast<size_t>(len));
        EXPECT_EQ(p.find(';'), std::string::npos);
        EXPECT_EQ(p.find('\r'), std::string::npos);
        add("TAG " + escape(name) + " \"" + escape(p) + "\"");
    }
    void enable_local_echo() override { add("ECHO+"); }
    void disable_local_echo() override { add("ECHO-"); }
    // The bell does not end a text block, so where it falls among the text
    // depends on the reads; the transcript counts bells at its end.
    void sound_bell() override { bells++; }

    // Call this after the last read: it closes the pending text, so text arriving later would
    // start a new line. The bell line goes into the copy alone, so a second call returns the same
    // list.
    std::vector<std::string> transcript()
    {
        take_text();
        std::vector<std::string> all = events;
        if (bells) {
            all.push_back("BELL x" + std::to_string(bells));
        }
        return all;
    }
    int bells = 0;

private:
    void take_text()
    {
        // Without text no line is added, which is why a dropped payload can expect an empty
        // transcript.
        if (!pending_text.empty()) {
            events.push_back("T\"" + escape(pending_text) + "\"");
            pending_text.clear();
        }
    }
    void add(const std::string &event)
    {
        // Pending text goes out first, which keeps text and events in the order they arrived.
        take_text();
        events.push_back(event);
    }
};

std::string T(const std::string &text)
{
    // Must stay the same format as take_text writes, just as TAG must match process_tagged_data;
    // otherwise each row using it fails.
    return "T\"" + escape(text) + "\"";
}

std::string TAG(const std::string &name, const std::string &payload)
{
    return "TAG " + escape(name) + " \"" + escape(payload) + "\"";
}

struct framing_case {
    const char *name;
    std::string input;
    // Lines in order of arrival; an empty list means that nothing but silence is accepted from the
    // sink.
    std::vector<std::string> expected;
};

// Kept as separate strings because a hex escape takes in all the hex digits that follow: "\xFF"
// written directly before "b" in one literal would be a single, different escape.
const std::string IAC = "\xFF";
const std::string WILL = "\xFB", WONT = "\xFC", DO_ = "\xFD", DONT = "\xFE", ECHO_OPT = "\x01";

std::vector<framing_case> framing_cases()
{
    std::string name63(63, 'n');
    // One byte past the longest accepted name. The name is dropped on its 64th byte and the parser
    // is back in text at once, so in ";t" + name64 + "x;after" the "x" is already shown.
    std::string name64(64, 'n');
    std::string payload14999(14999, 'p');
    return {
        {"plain_text", "hello\r\nworld", {T("hello\r\nworld")}},
        {"nul_bytes_are_text", std::string("a\0b", 3), {T(std::string("a\0b", 3))}},
        {"double_semicolon_is_one_semicolon", "a;;b", {T("a;b")}},
        {"semicolon_other_byte_shows_both", "x;y", {T("x;y")}},
        {"semicolon_then_iac_is_text", "x;" + IAC + DO_ + ECHO_OPT, {T("x;" + IAC + DO_ + ECHO_OPT)}},
        {"bare_tag", "before;thp;after", {T("before"), TAG("hp", ""), T("after")}},
        {"text_before_login_reaches_sink_first", "Welcome!\n;tlogin;", {T("Welcome!\n"), TAG("login", "")}},
        {"tag_with_payload", "a;smap;1 2 3;emap;b", {T("a"), TAG("map", "1 2 3"), T("b")}},
        {"crlf_in_payload_becomes_lf", ";smap;row1\r\nrow2\r\n;emap;", {TAG("map", "row1\nrow2\n")}},
        {"end_name_not_compared", ";slogin;Anna;eother;x", {TAG("login", "Anna"), T("x")}},
        {"stray_end_marker_is_consumed", "a;ehp;b", {T("ab")}},
        {"tag_without_end_marker_then_text", ";smap;x;garbage", {TAG("map", "x"), T(";garbage")}},
        {"tag_directly_after_payload", ";sa;1;tb;", {TAG("a", "1"), TAG("b", "")}},
        {"semicolon_directly_after_payload", ";sa;1;;z", {TAG("a", "1"), T(";z")}},
        {"empty_bare_name", ";t;", {TAG("", "")}},
        {"iac_byte_inside_payload_is_payload", ";smap;a" + IAC + "b;emap;", {TAG("map", "a" + IAC + "b")}},
        {"name_of_63_bytes_accepted", ";t" + name63 + ";", {TAG(name63, "")}},
        {"name_of_64_bytes_dropped_text_after_shown", ";t" + name64 + ";after", {T(";after")}},
        {"name_of_65_bytes_last_byte_shown", ";t" + name64 + "x;after", {T("x;after")}},
        {"start_name_of_64_bytes_dropped", ";s" + name64 + ";pay;e" + name64 + ";",
         {T(";pay")}},
        {"end_name_of_64_bytes_gives_up", ";e" + name64 + "tail", {T("tail")}},
        {"payload_of_14999_bytes_accepted", ";smap;" + payload14999 + ";emap;", {TAG("map", payload14999)}},
        {"payload_of_15000_bytes_dropped", ";smap;" + payload14999 + "p;emap;", {}},
        {"payload_past_limit_rest_shown", ";smap;" + payload14999 + "pRest;emap;", {T("Rest")}},
        {"iac_dont_echo_hides_and_writes_lf", "Password: " + IAC + DONT + ECHO_OPT,
         {T("Password: \n"), "ECHO-"}},
        {"iac_do_echo_shows", IAC + DO_ + ECHO_OPT + "ok", {"ECHO+", T("ok")}},
        {"iac_will_wont_echo_change_nothing", "a" + IAC + WILL + ECHO_OPT + "b" + IAC + WONT + ECHO_OPT + "c",
         {T("abc")}},
        {"iac_dont_other_option_ignored", "a" + IAC + DONT + "\x18" + "b", {T("ab")}},
        {"iac_iac_shows_nothing", "a" + IAC + IAC + "b", {T("ab")}},
        {"iac_two_byte_command_dropped", "a" + IAC + "\xF9" + "b", {T("ab")}},
        {"bell_not_shown", "a\x07" "b;;\x07", {T("ab;"), "BELL x2"}},
    };
}

// Cuts are ascending offsets into the input, none past its end. For five bytes and the cut {2} the
// reads are bytes 0-1 and 2-4; with no cuts there is one read.
std::vector<std::string> run_chunks(const std::string &input, const std::vector<size_t> &cuts)
{
    recording_sink sink;
    vesk_stream_parser parser(&sink);
    size_t start = 0;
    for (size_t cut : cuts) {
        parser.process_socket_data(input.data() + start, static_cast<int>(cut - start));
        start = cut;
    }
    parser.process_socket_data(input.data() + start, static_cast<int>(input.size() - start));
    return sink.transcript();
}

// Short inputs are split at each inner offset. Long ones are split near both ends, where the
// markers are, and at multiples of 997 between. The 15,011-byte row with the longest payload gets
// 79 + 79 + 14 = 172 points instead of 15,010.
std::vector<size_t> split_points(size_t n)
{
    std::vector<size_t> points;
    // Runs from 1 to n - 1, so neither part of a split is empty.
    for (size_t k = 1; k < n; k++) {
        if (n <= 300 || k < 80 || k + 80 > n || k % 997 == 0) {
            points.push_back(k);
        }
    }
    return points;
}

TEST(StreamFraming, TranscriptTable)
{
    for (const auto &row : framing_cases()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run_chunks(row.input, {}), row.expected);
    }
}

TEST(StreamFraming, TranscriptTableSplitAtEveryBoundary)
{
    for (const auto &row : framing_cases()) {
        SCOPED_TRACE(row.name);
        auto expected = row.expected;
        for (size_t k : split_points(row.input.size())) {
            auto got = run_chunks(row.input, {k});
            // Compared by hand so that a row reports its first bad split and stops; the EXPECT_EQ
            // below then prints the difference.
            if (got != expected) {
                ADD_FAILURE() << "split at byte " << k;
                EXPECT_EQ(got, expected);
                break;
            }
        }
    }
}

TEST(StreamFraming, TranscriptTableOneByteAtATime)
{
    for (const auto &row : framing_cases()) {
        SCOPED_TRACE(row.name);
        std::vector<size_t> cuts;
        for (size_t k = 1; k < row.input.size(); k++) {
            cuts.push_back(k);
        }
        EXPECT_EQ(run_chunks(row.input, cuts), row.expected);
    }
}

TEST(StreamFraming, MapPayloadSplitAcrossReadsGivesOneCall)
{
    recording_sink sink;
    vesk_stream_parser parser(&sink);
    std::string first = "You see:\n;smap;first half ";
    std::string second = "second half;emap;";
    parser.process_socket_data(first.data(), static_cast<int>(first.size()));
    // The payload has no closing semicolon yet, so the parser must carry "first half " over to the
    // next read.
    EXPECT_EQ(parser.state(), vesk_stream_parser::PAYLOAD);
    // The text of the first read is out before the read ends.
    EXPECT_EQ(sink.pending_text, "You see:\n");
    parser.process_socket_data(second.data(), static_cast<int>(second.size()));
    EXPECT_EQ(sink.transcript(), (std::vector<std::string>{T("You see:\n"), TAG("map", "first half second half")}));
    EXPECT_EQ(parser.state(), vesk_stream_parser::TEXT);
}

TEST(StreamFraming, LongTextIsHandedOutInBlocksOf2560)
{
    recording_sink sink;
    vesk_stream_parser parser(&sink);
    std::string text(6000, 'x');
    parser.process_socket_data(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(sink.display_calls, 3);  // 2560 + 2560 + 880
    // The last 880 bytes do not fill a block, yet they are out when the read ends, and the merged
    // text hides the block borders.
    EXPECT_EQ(sink.transcript(), std::vector<std::string>{T(text)});
}

TEST(StreamFraming, ResetAbandonsTagInProgress)
{
    recording_sink sink;
    vesk_stream_parser parser(&sink);
    std::string a = ";smap;abc";
    std::string b = "def;emap;";
    parser.process_socket_data(a.data(), static_cast<int>(a.size()));
    parser.reset();
    EXPECT_EQ(parser.state(), vesk_stream_parser::TEXT);
    EXPECT_STREQ(parser.current_tag_name(), "");
    parser.process_socket_data(b.data(), static_cast<int>(b.size()));
    // "abc" is lost with the reset, "def" is now plain text, and ";emap;" is an end marker with
    // nothing open, which is consumed without output.
    EXPECT_EQ(sink.transcript(), std::vector<std::string>{T("def")});
}

// Takes an int and lists the states by name, so a stray value is caught whatever numbers the
// states have.
bool valid_state(int s)
{
    switch (s) {
    case vesk_stream_parser::TEXT:
    case vesk_stream_parser::IAC:
    case vesk_stream_parser::IAC_OPTION:
    case vesk_stream_parser::MARK:
    case vesk_stream_parser::START_NAME:
    case vesk_stream_parser::END_NAME:
    case vesk_stream_parser::PAYLOAD:
    case vesk_stream_parser::BARE_NAME:
        return true;
    }
    return false;
}

// Random streams drawn mostly from the bytes that drive the machine, with
// occasional long runs to cross the payload limit. Invariants: no crash or
// sanitizer report, every sink call within its limits (checked by the sink),
// the state sane after every read, and the same transcript however the
// stream is cut.
TEST(StreamFraming, RandomStreamsKeepStateSaneAndSplitInvariant)
{
    // A fixed seed repeats the same streams on each run of a build, so a reported round can be
    // reproduced.
    std::mt19937 rng(20261214u);
    // Repeated entries raise the odds: 3 of the 22 bytes are semicolons and 2 are 0xFF.
    const unsigned char alphabet[] = {';', ';', ';', 's', 't', 'e', 'a', 'b', '\r', '\n', 0x07, 0x00,
                                      0xFF, 0xFF, 0xFB, 0xFC, 0xFD, 0xFE, 0x01, 0x1B, '[', 'm'};
    for (int round = 0; round < 150; round++) {
        std::string input;
        size_t target = 1 + rng() % 3000;
        while (input.size() < target) {
            if (rng() % 200 == 0) {
                // Gives 14,990 to 15,019 equal letters, on both sides of the 14,999-byte payload
                // limit. The length is tested before appending, so the input can end well past
                // target.
                input.append(14990 + rng() % 30, static_cast<char>('a' + rng() % 26));
            } else if (rng() % 40 == 0) {
                // Runs of 60 to 67 bytes fall on both sides of the 63-byte name limit.
                input.append(60 + rng() % 8, 'n');
            } else {
                input += static_cast<char>(alphabet[rng() % sizeof alphabet]);
            }
        }

        recording_sink whole_sink;
        vesk_stream_parser whole(&whole_sink);
        whole.process_socket_data(input.data(), static_cast<int>(input.size()));

        recording_sink split_sink;
        vesk_stream_parser split(&split_sink);
        size_t pos = 0;
        while (pos < input.size()) {
            size_t n = 1 + rng() % 700;
            // Trims the last read to what is left, so pos ends exactly at the input's size.
            if (n > input.size() - pos) {
                n = input.size() - pos;
            }
            split.process_socket_data(input.data() + pos, static_cast<int>(n));
            pos += n;
            // Checked between reads, when a half-finished tag or command has to survive in the
            // parser's own fields.
            ASSERT_TRUE(valid_state(split.state())) << split.state();
            ASSERT_GE(split.position(), 0);
            ASSERT_LT(split.position(), vesk_stream_parser::PAYLOAD_SIZE);
            ASSERT_LE(strlen(split.current_tag_name()), 63u);
            ASSERT_LE(strlen(split.current_end_tag_name()), 63u);
        }
        ASSERT_EQ(whole_sink.transcript(), split_sink.transcript()) << "round " << round;
        // Catches the sink's EXPECT failures, which do not stop the test themselves, and ends
        // after the first bad round.
        if (HasFailure()) {
            break;
        }
    }
}

}  // namespace
