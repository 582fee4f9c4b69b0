// The voting menu's rules: "votemenuN" tags, menu labels, which addresses go
// to the browser, and the reminder's seven conditions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vote_rules.h"

namespace {

// Holds copies of what the parser found, so a test can go on reading them after the entry itself
// is released. When a payload is refused, index stays -1 and both strings stay empty.
struct parsed {
    int ok;
    int index;
    std::string title, address;
};

parsed parse(const char *number, const std::string &payload)
{
    // The entry is created without an initialiser, so its fields are read further down only once
    // the parser has reported success.
    std::unique_ptr<vesk_votemenu_entry> e(new vesk_votemenu_entry);
    parsed p{parse_votemenu(number, payload.c_str(), e.get()), -1, "", ""};
    if (p.ok) {
        p.index = e->index;
        p.title = e->title;
        p.address = e->address;
    }
    return p;
}

TEST(VoteMenuTag, Entries)
{
    struct row {
        const char *name;
        const char *number;
        std::string payload;
        int ok;
        // The index counts from zero while the tag counts from one: "1" gives 0 and "8" gives 7.
        int index;
        std::string title, address;
    };
    // Five hundred further lines follow the address. They must neither make the parser refuse the
    // payload nor leak into the address.
    const std::string many_lines = [] {
        std::string s = "Title\nhttp://a/\n";
        for (int i = 0; i < 500; i++)
            s += "line " + std::to_string(i) + "\n";
        return s;
    }();
    // The title runs to the first line feed, and the address from there to the first space, tab or
    // line feed. Thus "T\n more" is accepted with an empty address, while "Title\n" is refused
    // because nothing at all follows the line feed. A carriage return is not a line end here; it
    // stays in the title.
    const row rows[] = {
        {"first", "1", "Top Sites\nhttp://top/vote extra words", 1, 0, "Top Sites", "http://top/vote"},
        {"last", "8", "Eight\nhttp://eight/", 1, 7, "Eight", "http://eight/"},
        {"tab ends address", "2", "T\nhttp://x/\tmore", 1, 1, "T", "http://x/"},
        {"hundreds of lines", "3", many_lines, 1, 2, "Title", "http://a/"},
        {"empty title", "4", "\nhttp://x/", 1, 3, "", "http://x/"},
        {"empty address", "4", "T\n more", 1, 3, "T", ""},
        {"control bytes kept", "5", "A\x01\x1b[31mB\r\nhttp://x/\x7f", 1, 4, "A\x01\x1b[31mB\r",
         "http://x/\x7f"},
        {"number 0", "0", "T\nhttp://x/", 0, -1, "", ""},
        {"number 9", "9", "T\nhttp://x/", 0, -1, "", ""},
        {"no number", "", "T\nhttp://x/", 0, -1, "", ""},
        {"negative", "-1", "T\nhttp://x/", 0, -1, "", ""},
        {"empty payload", "1", "", 0, -1, "", ""},
        {"no second line", "1", "Title only", 0, -1, "", ""},
        {"nothing after the line feed", "1", "Title\n", 0, -1, "", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        parsed p = parse(r.number, r.payload);
        EXPECT_EQ(p.ok, r.ok);
        // The -1 and the empty strings in refused rows only fill the columns; they are not
        // compared.
        if (r.ok) {
            EXPECT_EQ(p.index, r.index);
            EXPECT_EQ(p.title, r.title);
            EXPECT_EQ(p.address, r.address);
        }
    }
    // The entry pointer is null too, so a missing number has to be turned down before anything is
    // written through it.
    EXPECT_EQ(parse_votemenu(nullptr, "T\nx", nullptr), 0);
}

TEST(VoteMenuTag, OverlongTitleAndAddressAreCut)
{
    const std::string title(20000, 't');
    const std::string address = "http://" + std::string(20000, 'a');
    parsed p = parse("1", title + "\n" + address);
    ASSERT_EQ(p.ok, 1);
    // One byte of the size goes to the terminating NUL, which leaves VOTE_TEXT_SIZE - 1 characters
    // of text.
    EXPECT_EQ(p.title, std::string(VOTE_TEXT_SIZE - 1, 't'));
    EXPECT_EQ(p.address.size(), (size_t)VOTE_TEXT_SIZE - 1);
    // The cut takes the tail of the address, so the scheme at its front survives.
    EXPECT_EQ(p.address.compare(0, 7, "http://"), 0);
}

TEST(VoteMenuLabel, ControlBytesAmpersandsAndLength)
{
    struct row {
        const char *title;
        std::string label;
    };
    // Each control byte becomes one space and runs are not merged: four such bytes between A and B
    // give four spaces. That literal is split before the B because B is a hex digit and would
    // otherwise be read as part of the \x7f escape.
    const row rows[] = {
        {"Top Mud Sites", "Top Mud Sites"},
        {"Quit\tCtrl+Q", "Quit Ctrl+Q"},
        {"A\x01\x1b\r\x7f" "B", "A    B"},
        {"Rock & Roll", "Rock && Roll"},
        {"&&", "&&&&"},
        {"", ""},
        {nullptr, ""},
    };
    for (const row &r : rows) {
        // Room for the worst case, a label of VOTE_LABEL_MAX ampersands that are all doubled, plus
        // the NUL.
        char out[VOTE_LABEL_MAX * 2 + 1];
        vote_menu_label(r.title, out, sizeof out);
        EXPECT_EQ(std::string(out), r.label) << (r.title ? r.title : "(null)");
    }
    // This buffer could hold twice as many plain characters, so the cut comes from VOTE_LABEL_MAX
    // and not from the buffer size.
    const std::string long_title(5000, 'x');
    char out[VOTE_LABEL_MAX * 2 + 1];
    vote_menu_label(long_title.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(VOTE_LABEL_MAX, 'x'));
    // Ampersands doubled up to the buffer's end, never split.
    const std::string amps(5000, '&');
    // Six bytes leave five for text. Two doubled ampersands use four; a third pair does not fit,
    // so the fifth byte stays unused instead of taking half a pair.
    char small[6];
    vote_menu_label(amps.c_str(), small, sizeof small);
    EXPECT_STREQ(small, "&&&&");
}

TEST(VotingAddress, RefusesOnlyEmptyAddressesAndControlBytes)
{
    // Neither the scheme nor the form of the address matters to this check. A space and the byte
    // 0xe9 pass; the latter is negative where char is signed, so a plain signed "less than space"
    // test would wrongly refuse it.
    const std::pair<const char *, int> rows[] = {
        {"http://www.topmudsites.com/vote-ostrel.html", 1},
        {"HTTPS://example.org/v?mud=Morvane&x=1", 1},
        {"http://127.0.0.1:8080/", 1},
        // The opener makes web addresses of these ("http://" in front).
        {"www.example.com", 1},
        {"file:///etc/passwd", 1},
        {"/usr/bin/xterm", 1},
        {"javascript:alert(1)", 1},
        {"--help", 1},
        {"ftp://example.com/", 1},
        {"http://", 1},
        {"http://a b", 1},
        {"http://a/\xe9", 1},
        // Refused: nothing to open, or control bytes.
        {"", 0},
        {"http://a/\x01", 0},
        {"\x1b[31mhttp://a/", 0},
        {"http://a/\x7f", 0},
        {"http://a/\t", 0},
    };
    for (auto &r : rows)
        EXPECT_EQ(is_voting_address(r.first), r.second) << r.first;
    EXPECT_EQ(is_voting_address(nullptr), 0);
}

// A day after the identifier's tenth day, logged in an hour ago, a command a
// minute ago, the last reminder two hours ago, the last vote two days ago:
// a reminder is due. Each row moves one time to the edge of its condition.
TEST(VotingReminder, ConditionsAsATableOfTimes)
{
    // A fixed time in place of the real clock keeps the one-second edges below exact on each run.
    const long now = 2000000000;
    // The values are matched to the fields by position, so a field added or moved in
    // vesk_vote_clock would silently shift them. The two 1s are the logged-in and
    // reminders-enabled flags.
    const vesk_vote_clock due = {now, 1, 1, now - 11 * 86400, now - 3600, now - 60, now - 7200, now - 2 * 86400};
    struct row {
        const char *name;
        // Lambdas without captures convert to this plain function pointer, which is why the rows
        // take the time from c.now.
        void (*change)(vesk_vote_clock &);
        int blocker;
    };
    // Blocker 0 means the reminder may be shown; 1 to 7 name the condition that holds it back.
    // Four of the time limits are minimum ages that pass on equality: 864000 s is ten days and
    // passes, 863999 s gives 3. The last command works the other way round: 600 s passes and 601 s
    // gives 5.
    const row rows[] = {
        {"due", [](vesk_vote_clock &) {}, 0},
        {"logged out", [](vesk_vote_clock &c) { c.logged_in = 0; }, 1},
        {"reminders off", [](vesk_vote_clock &c) { c.reminders_enabled = 0; }, 2},
        {"identifier 9 days 23:59:59 old", [](vesk_vote_clock &c) { c.identifier_created = c.now - 863999; }, 3},
        {"identifier exactly ten days old", [](vesk_vote_clock &c) { c.identifier_created = c.now - 864000; }, 0},
        {"logged in 299 s ago", [](vesk_vote_clock &c) { c.login_time = c.now - 299; }, 4},
        {"logged in 300 s ago", [](vesk_vote_clock &c) { c.login_time = c.now - 300; }, 0},
        {"last command 601 s ago", [](vesk_vote_clock &c) { c.last_command_time = c.now - 601; }, 5},
        {"last command 600 s ago", [](vesk_vote_clock &c) { c.last_command_time = c.now - 600; }, 0},
        {"reminder 3599 s ago", [](vesk_vote_clock &c) { c.last_reminder_time = c.now - 3599; }, 6},
        {"reminder 3600 s ago", [](vesk_vote_clock &c) { c.last_reminder_time = c.now - 3600; }, 0},
        {"voted 75599 s ago", [](vesk_vote_clock &c) { c.last_voting_time = c.now - 75599; }, 7},
        {"voted 75600 s ago", [](vesk_vote_clock &c) { c.last_voting_time = c.now - 75600; }, 0},
        // The first condition that holds decides.
        {"logged out and reminders off",
         [](vesk_vote_clock &c) {
             c.logged_in = 0;
             c.reminders_enabled = 0;
         },
         1},
        {"new installation, just voted",
         [](vesk_vote_clock &c) {
             // Both the identifier's age and the time since the vote are zero here, so conditions
             // 3 and 7 both hold and the lower number is returned.
             c.identifier_created = c.now;
             c.last_voting_time = c.now;
         },
         3},
    };
    for (const row &r : rows) {
        // Each row starts from a fresh copy, so one row's change cannot carry over into the next.
        vesk_vote_clock c = due;
        r.change(c);
        EXPECT_EQ(voting_reminder_blocker(c), r.blocker) << r.name;
    }
}

} // namespace
