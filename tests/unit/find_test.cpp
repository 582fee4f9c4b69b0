// Finding text in a scrollback store without its window: what counts as a
// match (case, seams between appends, wrapped lines, line feeds, bytes above
// 127), the newest-first numbering, stepping through matches, and the search
// carried out in slices, checked against a plain search of the joined text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vesk_find.h"
#include "vesk_text_layout.h"

namespace {

const int char_w = 8;

// Printable ASCII is 8 pixels wide and other bytes 0, so a width turns straight into characters: a
// pane of 81 holds ten. Wrapping in the cases below can then be counted by hand.
void mono(vesk_text_layout &store, int width)
{
    int widths[256];
    for (int c = 0; c < 256; c++)
        widths[c] = (c >= 32 && c <= 126) ? char_w : 0;
    store.set_metrics(widths, 17);
    store.set_pane_size(width, 170);
}

struct where {
    int line;
    int offset;
    bool operator==(const where &o) const { return line == o.line && offset == o.offset; }
};

std::ostream &operator<<(std::ostream &os, const where &w)
{
    return os << "{" << w.line << ", " << w.offset << "}";
}

std::vector<where> found(const vesk_text_layout &store, const vesk_find &find)
{
    // Places are turned into screen lines by the store's present layout, so the same matches can
    // give other lines and offsets after a width change. The order is the search's own, newest
    // first.
    std::vector<where> out;
    for (size_t i = 0; i < find.count(); i++) {
        int line = store.line_of_place(find.match_place(i));
        out.push_back({line, store.offset_in_line(line, find.match_place(i))});
    }
    return out;
}

// The byte index of a raw place in the text joined from every append.
size_t joined_index(const vesk_text_layout &store, uint64_t place)
{
    // Adds up the lengths of the chunks before the one the place names, then the byte within it:
    // after a first chunk of 2 bytes, byte 1 of the second record gives 3. The walk starts at
    // record 0 and ends only at the place's record, so the place must belong to a record reached
    // from there.
    size_t index = 0;
    uint64_t record = 0;
    for (;;) {
        const vesk_textctrl_chunk *chunk = store.raw_record(record);
        if (record == vesk_text_layout::place_record(place))
            return index + vesk_text_layout::place_byte(place);
        index += chunk->length;
        record = store.raw_next_record(chunk, record);
    }
}

// Every start of `query` in `text`, newest (rightmost) first, letter case
// ignored unless the query has a capital.
std::vector<size_t> plain_search(const std::string &text, const std::string &query)
{
    bool fold = true;
    for (char c : query)
        if (c >= 'A' && c <= 'Z')
            fold = false;
    auto low = [&](char c) { return (fold && c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
    std::vector<size_t> out;
    // A query longer than the text has to leave here, since the unsigned subtraction below would
    // wrap round to a huge start.
    if (query.empty() || query.size() > text.size())
        return out;
    // The test comes before the decrement, so i runs down to 0 without passing below it. For "aa"
    // in "aaaa" it starts at 3 and tries 2, 1 and 0, and all three match.
    for (size_t i = text.size() - query.size() + 1; i-- > 0;) {
        size_t k = 0;
        while (k < query.size() && low(text[i + k]) == low(query[k]))
            k++;
        if (k == query.size())
            out.push_back(i);
    }
    return out;
}

struct find_case {
    const char *name;
    int width;
    std::vector<std::string> appends;
    std::string query;
    std::vector<where> expected; // newest first
    const char *status;          // with the newest match shown
};

} // namespace

TEST(Find, FindsWhatTheStoreShows)
{
    // The i / 26 term shifts each block of 26 letters by one, so neighbouring blocks differ: the
    // first begins with a, the second with b.
    const std::string long_query = [] {
        std::string s;
        for (int i = 0; i < 10000; i++)
            s += char('a' + (i * 7 + i / 26) % 26);
        return s;
    }();
    const find_case cases[] = {
        {"case ignored for a lower-case query, newest first", 800, {"a cat\nthe Cat sat\n"}, "cat",
         {{1, 4}, {0, 2}}, "1 of 2"},
        {"a capital makes case count", 800, {"a cat\nthe Cat sat\n"}, "Cat", {{1, 4}}, "1 of 1"},
        {"a match over the seam of three appends", 800, {"the dr", "a", "gon\n"}, "dragon", {{0, 4}},
         "1 of 1"},
        {"a match over a wrapped line", 81, {"aaaa dragon\n"}, "a dragon", {{0, 3}}, "1 of 1"},
        {"never over a line feed", 800, {"the dra\ngon\n"}, "dragon", {}, "not found"},
        {"overlapping matches all count", 800, {"aaaa\n"}, "aa", {{0, 2}, {0, 1}, {0, 0}}, "1 of 3"},
        {"a byte above 127 stands for what the store shows", 800, {"caf\xe9 au lait\n"}, "caf\xe9",
         {{0, 0}}, "1 of 1"},
        {"a tab in the query is a space", 800, {"x\ty\n"}, "x\ty", {}, "not found"},
        {"the tab the store expanded is spaces", 800, {"ab\tc\n"}, "b      c", {{0, 1}}, "1 of 1"},
        {"an empty query finds nothing and says nothing", 800, {"text\n"}, "", {}, ""},
        {"a query with a line feed finds nothing", 800, {"a\nb\n"}, "a\nb", {}, "not found"},
        {"an empty scrollback", 800, {}, "word", {}, "not found"},
        {"a 10,000-character query over appends of 3,000", 800,
         {long_query.substr(0, 3000), long_query.substr(3000, 3000), long_query.substr(6000, 3000),
          long_query.substr(9000) + "\n"},
         long_query, {{0, 0}}, "1 of 1"},
        {"a query longer than the text", 800, {"short\n"}, long_query, {}, "not found"},
        {"client text written without a line feed at the end", 800, {"\nScrollback cleared."}, "cleared",
         {{0, 11}}, "1 of 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_text_layout store;
        mono(store, c.width);
        for (const auto &a : c.appends)
            store.AppendRawText(a.c_str());
        vesk_find find;
        find.start(store, c.query);
        find.finish(store);
        EXPECT_TRUE(find.done());
        EXPECT_EQ(found(store, find), c.expected);
        find.select_first(store);
        EXPECT_EQ(find.status_text(), c.status);
    }
}

TEST(Find, StepsThroughMatchesBothWaysAndWrapsAround)
{
    vesk_text_layout store;
    mono(store, 800);
    store.AppendRawText("one rat\ntwo rats\nthree rats\n");
    vesk_find find;
    // Neither step nor finish is called before selecting, and the full count of 3 is still known.
    // Match 0 is the one in "three rats".
    find.start(store, "rat");
    EXPECT_EQ(find.select_first(store), 0);
    EXPECT_EQ(find.select_older(store), 1);
    EXPECT_EQ(find.status_text(), "2 of 3");
    EXPECT_EQ(find.select_older(store), 2);
    EXPECT_EQ(find.select_older(store), 0) << "from the oldest back to the newest";
    EXPECT_EQ(find.select_newer(store), 2) << "from the newest to the oldest";
    EXPECT_EQ(find.select_newer(store), 1);
    EXPECT_EQ(find.status_text(), "2 of 3");

    vesk_find none;
    none.start(store, "dragon");
    EXPECT_EQ(none.select_first(store), -1);
    EXPECT_EQ(none.select_older(store), -1);
    EXPECT_EQ(none.select_newer(store), -1);
    EXPECT_EQ(none.status_text(), "not found");
}

TEST(Find, ClearMakesTheSearchStaleAndLaterTextIsNotInIt)
{
    vesk_text_layout store;
    mono(store, 800);
    for (int i = 0; i < 20000; i++)
        store.AppendRawText("a line with a rat in it\n");
    vesk_find find;
    find.start(store, "rat");
    EXPECT_TRUE(find.step(store, 100));
    EXPECT_EQ(find.count(), 99u) << "the newest slice first: 100 screen lines, the last one empty";
    // Added while the search is under way; the final count stays at the 20,000 matches there at
    // the start.
    store.AppendRawText("a rat after the search began\n");
    find.finish(store);
    EXPECT_EQ(find.count(), 20000u);

    // A re-layout keeps the places: the newest match is on the 20,000th line
    // whatever the width.
    store.set_pane_size(81, 170);
    int line = store.line_of_place(find.match_place(0));
    EXPECT_EQ(store.offset_in_line(line, find.match_place(0)), 0);
    EXPECT_EQ(line, 19999 * 3 + 2) << "three screen lines per line at 10 characters: \"a line \", \"with a \", \"rat in it\"";

    find.start(store, "rat");
    find.step(store, 10);
    // Clearing between slices takes away the text the places point to, so the next step must end
    // the search with no matches left.
    store.Clear();
    EXPECT_TRUE(find.stale(store));
    find.step(store);
    EXPECT_TRUE(find.done());
    EXPECT_EQ(find.count(), 0u);
    EXPECT_EQ(find.select_older(store), -1);
}

// Random text in random appends (many short ones, like colour changes), at
// random widths, searched in slices of random size: the same matches as a
// plain search of the joined text, in the same order.
TEST(Find, SlicedSearchAgreesWithAPlainSearch)
{
    // The standard sets this generator's output for a given seed, so a failing round fails again
    // on the next run.
    std::mt19937 random(27);
    const char alphabet[] = "abAB \n";
    for (int round = 0; round < 300; round++) {
        SCOPED_TRACE(round);
        vesk_text_layout store;
        mono(store, 9 + int(random() % 200));
        std::string joined;
        int appends = int(random() % 40);
        for (int i = 0; i < appends; i++) {
            std::string a;
            int n = 1 + int(random() % 30);
            for (int k = 0; k < n; k++)
                a += alphabet[random() % 6];
            // The store drops line feeds that come before its first text, so they are left out
            // here; otherwise indexes in joined would run ahead of the store's.
            if (joined.empty())
                while (!a.empty() && a[0] == '\n')
                    a.erase(0, 1);
            if (a.empty())
                continue;
            store.AppendRawText(a.c_str());
            joined += a;
        }
        std::string query;
        int qn = 1 + int(random() % 4);
        // Drawing from the first five characters keeps line feeds out of the query. The plain
        // search knows nothing of lines and would match across one, which the store's search does
        // not.
        for (int k = 0; k < qn; k++)
            query += alphabet[random() % 5];
        vesk_find find;
        find.start(store, query);
        int slice = 1 + int(random() % 5);
        // step returns false once the search is done, so the loop needs no body.
        while (find.step(store, slice))
            ;
        std::vector<size_t> got;
        for (size_t i = 0; i < find.count(); i++)
            got.push_back(joined_index(store, find.match_place(i)));
        EXPECT_EQ(got, plain_search(joined, query)) << "query \"" << query << "\" text \"" << joined << "\"";
    }
}
