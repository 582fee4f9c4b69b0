// What a screen reader is told of the game text: the display's decoded text
// through its tap, channel and popup text with escapes, lines and batches of
// at most 1,000 characters; and the panes' state in words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vesk_access_describe.h"
#include "vesk_access_text.h"
#include "vesk_review_text.h"
#include "vesk_ansi_parser.h"
#include "vesk_group_rows.h"
#include "vesk_status_bar_state.h"
#include "vesk_status_values.h"

namespace {

// A display without a screen: the decoder with a tap, 10 visible lines.
class tapped_display : public vesk_ansi_parser {
public:
    // The display keeps a bare pointer to its tap, so the tests declare the text object before the
    // display; it is then destroyed after it.
    explicit tapped_display(vesk_text_tap *t) { tap = t; }
    void set_color_direct(const vesk_color &, int) override {}
    void write_direct(const char *) override {}
    void clear_direct() override {}
    int visible_lines() override { return 10; }
};

// Drains the text: an empty batch is the signal that nothing is left, so a second call straight
// after this one returns an empty list.
std::vector<std::string> all_batches(vesk_access_text &text)
{
    std::vector<std::string> out;
    for (std::string b = text.take_batch(); !b.empty(); b = text.take_batch())
        out.push_back(b);
    return out;
}

// The batches of server bytes shown by a display, all fed before the tick.
std::vector<std::string> shown(const std::string &bytes, size_t piece = 0)
{
    vesk_access_text text;
    tapped_display display(&text);
    // Zero stands for one single read. With empty input the piece stays 0, but the loop below is
    // then not entered, so it can't spin.
    if (piece == 0)
        piece = bytes.size();
    // The last read is cut to what remains: 10 bytes in pieces of 4 go in as 4, 4 and 2.
    for (size_t at = 0; at < bytes.size(); at += piece)
        display.display_socket_data(bytes.data() + at, (int)std::min(piece, bytes.size() - at));
    return all_batches(text);
}

// Joins the copies with single blanks and none at the ends, so 500 times "word" is 500 * 4 + 499 =
// 2,499 characters.
std::string words(int count, const char *word)
{
    std::string s;
    for (int i = 0; i < count; i++)
        s += (i ? " " : "") + std::string(word);
    return s;
}

TEST(AccessText, WhatADisplayShowsIsAnnouncedOnceAsPlainLines)
{
    struct row {
        const char *name;
        std::string bytes;
        std::vector<std::string> batches;
    } rows[] = {
        {"two lines", "You see a rat.\r\nIt squeaks.\r\n", {"You see a rat.\nIt squeaks."}},
        {"colours leave nothing", "\x1b[1m\x1b[31mA red\x1b[0m word\r\n", {"A red word"}},
        // The panes end an escape at its first non-digit and show the rest.
        {"a second parameter shows", "\x1b[1;31mRed\x1b[0m\r\n", {"31mRed"}},
        {"blank lines and blanks at the ends say nothing", "\r\n\r\n   Hello   \r\n\t\r\n", {"Hello"}},
        {"bytes the panes show as dots", "caf\xe9 \x01ok\x7f\r\n", {"caf. ok"}},
        {"a prompt without line end goes out", "Name: ", {"Name:"}},
        {"a screen clear adds nothing", "before\r\n\x1b" "cafter\r\n", {"before\nafter"}},
        {"a tab is a blank", "a\tb\r\n", {"a b"}},
        {"nothing at all", "\x1b[0m\r\n", {}},
    };
    for (const row &r : rows) {
        // No batch is taken until all the bytes are in, so even the prompt without a line end has
        // to come out the same whether it arrived whole or byte by byte.
        EXPECT_EQ(shown(r.bytes), r.batches) << r.name;
        // Reads split anywhere (an escape or a line across two reads) say the same.
        for (size_t piece = 1; piece < r.bytes.size(); piece++)
            EXPECT_EQ(shown(r.bytes, piece), r.batches) << r.name << ", pieces of " << piece;
    }
}

TEST(AccessText, ABatchHoldsWholeLinesUpToAThousandCharacters)
{
    vesk_access_text text;
    tapped_display display(&text);
    const std::string line(49, 'x');
    // 49 x's and one digit make lines of exactly 50 characters; the digit tells which line a batch
    // starts with.
    for (int i = 0; i < 30; i++)
        display.write((line + std::to_string(i % 10) + "\n").c_str());
    std::vector<std::string> batches = all_batches(text);
    // 19 lines of 50 with 18 line feeds are 968 characters; a 20th would make 1,019.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 968u);
    EXPECT_EQ(batches[0].substr(0, 50), line + "0");
    // The other 11 lines with 10 line feeds between them: 560 characters. A batch carries no line
    // feed at its end.
    EXPECT_EQ(batches[1].size(), 11u * 50 + 10);
    // The first line left over is number 19, and 19 % 10 is 9.
    EXPECT_EQ(batches[1].substr(0, 50), line + "9");
    EXPECT_TRUE(text.empty());
}

TEST(AccessText, ALongLineIsCutAtABlankOrAtTheLimit)
{
    {
        vesk_access_text text;
        std::string spoken = words(500, "word");  // 2,499 characters
        // The length counts the added line feed. The joined string is a temporary that dies when
        // the statement ends, so text_written has to take what it needs during the call.
        text.text_written((spoken + "\n").data(), spoken.size() + 1);
        std::vector<std::string> batches = all_batches(text);
        ASSERT_EQ(batches.size(), 3u);
        std::string joined;
        for (const std::string &b : batches) {
            EXPECT_LE(b.size(), 1000u);
            EXPECT_NE(b.back(), ' ');
            // The blank at a cut belongs to neither batch. Putting one back between the pieces
            // must give the original line, which shows that no word was lost, doubled or split.
            joined += (joined.empty() ? "" : " ") + b;
        }
        // 200 * 4 + 199 = 999, with the blank as character 1,000. The same cut repeats once, and
        // 100 words are left for the third batch.
        EXPECT_EQ(batches[0].size(), 999u);  // 200 words, cut at the blank after them
        EXPECT_EQ(joined, spoken);
    }
    {
        vesk_access_text text;
        // Without a blank to cut at, the line is split at the limit itself: 1,000, 1,000 and 300.
        std::string solid(2300, 'a');
        text.text_written("short\n", 6);
        text.text_written((solid + "\nend\n").data(), solid.size() + 5);
        std::vector<std::string> batches = all_batches(text);
        // The long line starts a batch of its own; the line after it joins its last piece.
        EXPECT_EQ(batches, (std::vector<std::string>{"short", std::string(1000, 'a'), std::string(1000, 'a'),
                                                     std::string(300, 'a') + "\nend"}));
    }
}

TEST(AccessText, ChannelLinesCarryTheChannelsNameAndPopupsTheirWindows)
{
    vesk_access_text text;
    tapped_display display(&text);
    display.write("before\n");
    text.set_prefix("gossip: ");
    const char channel[] = "\x1b[35mBob gossips 'hi'\x1b[0m\r\nAnn gossips 'yo'\r\n";
    // The size leaves out the terminating NUL of the array. The prefix is put before both lines in
    // these bytes, not just the first.
    text.add_raw(channel, sizeof channel - 1);
    // The prefix stays set until it is cleared; without this call "after" would be read as gossip
    // too.
    text.clear_prefix();
    display.write("after\n");
    // A block differs from a prefix: its name goes before the first line only. Indents and the
    // blank line disappear, and the empty block below still announces its name.
    text.add_block("who", "\x1b[1mPlayers online:\x1b[0m\r\n  Arwen\r\n\r\n  Borin\r\n");
    text.add_block("score", "");
    EXPECT_EQ(all_batches(text),
              (std::vector<std::string>{"before\ngossip: Bob gossips 'hi'\ngossip: Ann gossips 'yo'\nafter\n"
                                        "who: Players online:\nArwen\nBorin\nscore:"}));
}

TEST(AccessText, AFloodKeepsTheNewestLinesOnly)
{
    vesk_access_text text;
    tapped_display display(&text);
    std::string block;
    for (int i = 0; i < 5000; i++)
        block += "line number " + std::to_string(i) + "\r\n";
    // One call with no batch taken in between, so the backlog outgrows the limit and old lines
    // have to go.
    display.display_socket_data(block.data(), (int)block.size());
    EXPECT_GT(text.dropped_lines(), 0);
    std::vector<std::string> batches = all_batches(text);
    size_t total = 0;
    for (const std::string &b : batches) {
        EXPECT_LE(b.size(), 1000u);
        total += b.size();
    }
    // The limit concerns what is waiting, so the sum gets some slack: 60 characters per batch.
    EXPECT_LE(total, (size_t)vesk_access_text::pending_limit + batches.size() * 60);
    ASSERT_FALSE(batches.empty());
    // If the batch is a single line, rfind gives npos, and npos + 1 wraps to 0: the whole batch is
    // compared.
    EXPECT_EQ(batches.back().substr(batches.back().rfind('\n') + 1), "line number 4999");
    // The oldest lines went: the first one read is the first one kept.
    EXPECT_EQ(batches.front().substr(0, batches.front().find('\n')),
              "line number " + std::to_string(text.dropped_lines()));
}

TEST(AccessText, ABacklogIsReadAtAQuarterSecondPace)
{
    vesk_access_text text;
    const std::string line(99, 'x');
    // Ten lines fill a batch: 10 * 99 + 9 = 999. The 25 lines therefore go out as 10, 10 and 5,
    // the last being 5 * 99 + 4 = 499.
    for (int i = 0; i < 25; i++)
        text.text_written((line + "\n").data(), 100);  // 2,500 characters: three batches
    std::vector<int> sizes;
    // The ticks run on past the last batch to show that nothing is said twice.
    for (int tick = 0; tick < 40; tick++)
        sizes.push_back((int)text.tick_batch().size());
    std::vector<int> expected(40, 0);
    expected[0] = 999;  // 10 lines; more wait, so 12 ticks pass without an event
    expected[13] = 999;
    expected[26] = 499;  // the rest: nothing waits after it, no holding back
    EXPECT_EQ(sizes, expected);
    text.text_written("next\n", 5);
    EXPECT_EQ(text.tick_batch(), "next");  // normal play: at once
    EXPECT_EQ(text.tick_batch(), "");
    // The batch before this left nothing waiting, so no pause is owed and the new line goes out on
    // the very next tick.
    text.text_written("again\n", 6);
    EXPECT_EQ(text.tick_batch(), "again");
}

// Written text goes in run by run; the byte-by-byte reading of raw text
// (without escapes) is the reference: the same lines, blanks and bytes,
// whatever the pieces.
TEST(AccessText, WrittenRunsReadAsByteByByte)
{
    // A fixed seed makes the rounds the same in every run, so a round number in a failure is
    // enough to reproduce it.
    uint32_t seed = 7;
    // The comma operator first advances the seed, then returns 15 of its upper bits. Unsigned
    // arithmetic makes the overflow wrap in a defined way.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    // The blank is listed twice so that runs of blanks come up more often. There is no escape
    // byte, because written text is taken as already decoded.
    const char alphabet[] = {'a', 'Z', ' ', ' ', '\n', '\t', '\r', '\x01', '\x7f', '\x80', '\xff', '.', '~'};
    for (int round = 0; round < 200; round++) {
        std::string bytes;
        for (int n = next() % 300; n > 0; n--)
            bytes += alphabet[next() % sizeof alphabet];
        vesk_access_text written, reference;
        if (round % 3 == 0) {
            written.set_prefix("gossip: ");
            reference.set_prefix("gossip: ");
        }
        for (size_t at = 0; at < bytes.size();) {
            // Pieces are 1 to 40 bytes, cut to what is left, so the loop moves forward each time
            // and ends exactly at the end.
            size_t piece = std::min<size_t>(1 + next() % 40, bytes.size() - at);
            written.text_written(bytes.data() + at, piece);
            at += piece;
        }
        reference.add_raw(bytes.data(), bytes.size());
        ASSERT_EQ(all_batches(written), all_batches(reference)) << "round " << round;
    }
}

TEST(AccessText, RenderListTextIsWhatTheDisplayHolds)
{
    vesk_access_text unused;
    tapped_display display(&unused);
    display.write("who is here:\n");
    display.set_color(1, 0x31);
    display.write("Arwen\n");
    // The last run is still open after a write and not yet in the list; without the flush "Arwen"
    // would be missing.
    display.rerender_flush();
    EXPECT_EQ(access_render_list_text(display.get_render_list()), "who is here:\nArwen\n");
}

TEST(AccessDescribe, PanesInWords)
{
    vesk_status_values v;
    EXPECT_EQ(access_describe_vitals(v), "health, mana and movement not known yet, no enemy");
    EXPECT_EQ(access_describe_experience(v), "experience not known yet");
    v.store_hp("118 120 80 80 99 100");
    v.store_enemy_hp("40 a giant rat");
    EXPECT_EQ(access_describe_vitals(v), "health 118 of 120, mana 80 of 80, movement 99 of 100, enemy: a giant rat, 40 %");
    // The values are tenths of a percent, and the second is spoken first: 453 becomes 45.3 %, then
    // 123 becomes 12.3 %.
    v.store_xp_percentages("123 453");
    EXPECT_EQ(access_describe_experience(v), "experience 45.3 %, 12.3 %");

    EXPECT_EQ(access_describe_group({}), "no group");
    // Six numbers, current and maximum in turn, come before the name. The dot in front of "Horse"
    // is not spoken, and a line may end with or without a carriage return.
    EXPECT_EQ(access_describe_group(parse_group_text("50 100 20 20 30 40 Arwen\n1 2 3 4 5 6 .Horse\r\n")),
              "group: Arwen, health 50 of 100, mana 20 of 20, movement 30 of 40; "
              "Horse, health 1 of 2, mana 3 of 4, movement 5 of 6");

    vesk_status_bar_state s;
    EXPECT_EQ(access_describe_status_bar(s), "no conditions");
    s.record_ping_time(42);
    s.update_icons("01100");
    s.time_text = "It is dawn";
    EXPECT_EQ(access_describe_status_bar(s), "ping 42 ms, conditions: asleep, burning hands, time: It is dawn");

    EXPECT_EQ(access_describe_automap("", 0), "map: no area, no exits");
    // Exits are a bit mask: bits 0, 2 and 8, together 261, read as north, east and up.
    EXPECT_EQ(access_describe_automap("The Old Well", (1 << 0) | (1 << 2) | (1 << 8)),
              "map: The Old Well, exits north, east and up");
    EXPECT_EQ(access_describe_automap("Road", 1 << 9), "map: Road, exits down");
}

} // namespace

namespace {

// The end offset is exclusive and stops before the line feed, so a blank line has equal bounds and
// gives an empty string.
std::string caret_line_text(const vesk_review_text &r)
{
    int s, e;
    r.line_bounds(r.caret_line(), &s, &e);
    return r.text().substr((size_t)s, (size_t)(e - s));
}

TEST(ReviewText, TheCaretWalksLinesAndStaysWhileTextArrives)
{
    vesk_review_text r;
    r.reset({});
    EXPECT_EQ(r.text(), "");
    EXPECT_FALSE(r.step(vesk_review_text::UP));
    int dropped = -1;
    EXPECT_EQ(r.append_line("one", &dropped), 0);
    // append_line returns the offset where the new line starts: three letters and one line feed
    // put "two" at 4. The first line into an empty text gets no line feed before it.
    EXPECT_EQ(r.append_line("two", &dropped), 4);
    EXPECT_EQ(r.text(), "one\ntwo");
    EXPECT_EQ(caret_line_text(r), "one");  // the caret stayed where it was

    r.reset({"alpha", "", "gamma"});
    // A reset puts the caret at the start of the last line: "alpha" and two line feeds are 7
    // characters.
    EXPECT_EQ(r.caret(), 7);
    EXPECT_EQ(caret_line_text(r), "gamma");
    struct {
        vesk_review_text::move m;
        bool moved;
        const char *line;
    } steps[] = {
        {vesk_review_text::DOWN, false, "gamma"}, {vesk_review_text::UP, true, ""},
        {vesk_review_text::UP, true, "alpha"},    {vesk_review_text::UP, false, "alpha"},
        {vesk_review_text::END, true, "gamma"},   {vesk_review_text::HOME, true, "alpha"},
        {vesk_review_text::DOWN, true, ""},
    };
    // The steps build on each other, each starting where the last left the caret. A move that
    // can't go further returns false and leaves it in place.
    for (const auto &s : steps) {
        EXPECT_EQ(r.step(s.m), s.moved);
        EXPECT_EQ(caret_line_text(r), s.line);
    }
    r.append_line("delta", &dropped);
    EXPECT_EQ(caret_line_text(r), "");
    // An offset past the end counts as the last line, here number 3 of 0 to 3.
    EXPECT_EQ(r.line_of(1000), 3);
    r.set_caret(3);  // inside "alpha": to its start
    EXPECT_EQ(r.caret(), 0);
}

TEST(ReviewText, TheOldestLinesGoAndTheCaretKeepsItsText)
{
    std::vector<std::string> lines;
    for (int i = 0; i < vesk_review_text::line_limit; i++)
        lines.push_back("line " + std::to_string(i));
    vesk_review_text r;
    r.reset(lines);
    r.step(vesk_review_text::UP);
    EXPECT_EQ(caret_line_text(r), "line 1998");
    int dropped = 0;
    // The text is full, so adding a line removes the oldest. The returned offset is valid in the
    // text after that removal.
    int at = r.append_line("new", &dropped);
    EXPECT_EQ(dropped, 7);  // "line 0\n"
    EXPECT_EQ(r.line_count(), (int)vesk_review_text::line_limit);
    EXPECT_EQ(r.text().substr((size_t)at), "new");
    // The caret's offset has to move back by the 7 dropped characters, or it would point into a
    // later line.
    EXPECT_EQ(caret_line_text(r), "line 1998");
    r.step(vesk_review_text::HOME);
    EXPECT_EQ(caret_line_text(r), "line 1");
    r.append_line("newer", &dropped);
    EXPECT_EQ(caret_line_text(r), "line 2");  // its line went: the first one now
}

} // namespace
