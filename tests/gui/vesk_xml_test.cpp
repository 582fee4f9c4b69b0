// The configuration file dialect: writer layout and escaping, reader tag and
// value handling, skipping, cut-short files, and the replace-by-rename file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vesk_xml.h"

namespace {

// These tests run small configuration texts through the writer and the reader, and check file
// replacement on real files. Writer tests print into a temporary stream and compare its bytes;
// reader tests parse fixed text and watch the stack of open elements. The order of reader calls
// matters: read_tag opens an element, then read_data or skip_data uses it up together with its
// closing tag, so that the next read_tag finds a sibling, or returns 0 where the parent ends. The
// safe-file tests look at the target path, and in places at its ".tmp" neighbour, after a commit
// or a destruction.
std::string read_all(FILE *f)
{
    std::string s;
    // The stream was just written to; C requires a repositioning call between writing and reading.
    rewind(f);
    // An int, so that EOF stays distinct from a 0xFF byte.
    int c;
    while ((c = getc(f)) != EOF)
        s += (char)c;
    return s;
}

std::string read_file(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "rb");
    // A marker rather than an empty string, so a test can tell an absent file from an empty one.
    if (!f)
        return "<missing>";
    std::string s = read_all(f);
    fclose(f);
    return s;
}

void write_file(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    // ASSERT_NE returns from the enclosing function, which is why this helper has to return void.
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// A reader over a fixed text.
struct text_reader {
    FILE *f;
    vesk_xml_reader r;
    // f is declared before r and so is opened first. The text goes in only after r is constructed,
    // so this relies on the reader's constructor not reading yet.
    explicit text_reader(const std::string &text) : f(tmpfile()), r(f)
    {
        fwrite(text.data(), 1, text.size(), f);
        rewind(f);
    }
    ~text_reader() { fclose(f); }
};

TEST(VeskXmlWriter, LeavesContainersIndentAndEscaping)
{
    FILE *f = tmpfile();
    {
        vesk_xml_writer w(f);
        w.start_tag("outer", 1);
        w.write_single_field("count", -42);
        wxString text = "a<b>&c";
        w.write_single_field("text", text);
        w.start_tag("inner", 1);
        w.write_single_field("x", 7);
        w.end_tag(1);
        w.start_tag(nullptr, 1); // writes nothing, opens nothing
        // This closes "outer", not the null tag: three start_tag calls, but only two elements to
        // end.
        w.end_tag(1);
        w.print_blank_line();
    }
    EXPECT_EQ(read_all(f), "<outer>\n"
                           "    <count>-42</count>\n"
                           "    <text>a&lt;b&gt;&amp;c</text>\n"
                           "    <inner>\n"
                           "        <x>7</x>\n"
                           "    </inner>\n"
                           "</outer>\n"
                           "\n");
    fclose(f);
}

TEST(VeskXmlWriter, EndTagWithNothingOpenAndUnconvertibleText)
{
    FILE *f = tmpfile();
    {
        vesk_xml_writer w(f);
        // With no element open there is no name to close, so a fixed placeholder is written. The
        // fields after it still start at column 0, so the depth did not go below zero.
        w.end_tag(0);
        // A character outside ISO-8859-1 has no 8-bit form.
        w.write_single_field("name", wxString::FromUTF8("\xe4\xb8\xad"));
        // Latin-1 characters are written as their single bytes.
        w.write_single_field("name", wxString::FromUTF8("caf\xc3\xa9"));
    }
    EXPECT_EQ(read_all(f), "</_BOGUS_ENDING_TAG_>\n"
                           "<name>_UNCONVERTABLE_WXWRITABLECHARBUFFER_NULL_STRING_</name>\n"
                           "<name>caf\xe9</name>\n");
    fclose(f);
}

TEST(VeskXmlReader, EntitiesRoundTripAndOthersStayLiteral)
{
    FILE *f = tmpfile();
    {
        vesk_xml_writer w(f);
        // The text already contains "&lt;". Escaping turns that into "&amp;lt;", and the reader
        // must decode it exactly once, back to "&lt;" and not to "<".
        wxString text = "<&>&lt; x";
        w.write_single_field("a", text);
    }
    // Written past the writer, which would escape each ampersand itself. The unterminated "&amp"
    // must stay as it is too.
    fputs("<b>say &quot;hi&quot; &amp &#65;</b>", f);
    rewind(f);
    vesk_xml_reader r(f);
    char buf[100];
    ASSERT_EQ(r.read_tag(buf, sizeof(buf)), 1);
    EXPECT_STREQ(buf, "a");
    ASSERT_EQ(r.read_data(buf, sizeof(buf)), 1);
    EXPECT_STREQ(buf, "<&>&lt; x");
    ASSERT_EQ(r.read_tag(buf, sizeof(buf)), 1);
    ASSERT_EQ(r.read_data(buf, sizeof(buf)), 1);
    EXPECT_STREQ(buf, "say &quot;hi&quot; &amp &#65;");
    EXPECT_EQ(r.read_tag(buf, sizeof(buf)), 0);
    EXPECT_EQ(r.stack, nullptr);
    fclose(f);
}

TEST(VeskXmlReader, NumbersGoThroughTheIntegerTest)
{
    // "stored" is the expected return value of read_data. Trailing junk is tolerated ("12abc"
    // gives 12) and a lone "+" counts as 0, but a leading space refuses the value.
    struct {
        const char *text;
        int stored;
        int value;
    } cases[] = {
        {"17", 1, 17}, {"-5", 1, -5}, {"+3", 1, 3}, {"+", 1, 0},   {"12abc", 1, 12},
        {"abc", 0, 99}, {"-x", 0, 99}, {"", 0, 99}, {" 4", 0, 99},
    };
    for (const auto &c : cases) {
        text_reader t(std::string("<n>") + c.text + "</n><next>");
        char tag[100];
        ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
        // Preset to 99 to show that a refused value leaves the variable untouched.
        int v = 99;
        EXPECT_EQ(t.r.read_data(&v), c.stored) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        // The closing tag was consumed: the next tag is the sibling.
        ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
        EXPECT_STREQ(tag, "next");
    }
}

TEST(VeskXmlReader, ClosingTagEndsTheOpenElementWhateverItsName)
{
    text_reader t("<list><a>1</a></wrong><after>");
    char tag[100];
    int v = 0;
    ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
    ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
    // This read also consumes "</a>", leaving "list" as the open element when "</wrong>" arrives.
    EXPECT_TRUE(t.r.read_data(&v));
    EXPECT_EQ(t.r.read_tag(tag, sizeof(tag)), 0); // "</wrong>" closes "list"
    EXPECT_EQ(t.r.stack, nullptr);
    // A 0 from read_tag ends one level, not the whole input, so reading can go on.
    ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
    EXPECT_STREQ(tag, "after");
}

TEST(VeskXmlReader, SkipDataSkipsNestedElementsOnly)
{
    text_reader t("<cfg><unknown><deep><deeper>1</deeper></deep><x>2</x></unknown>"
                  "<font_size>12</font_size></cfg>");
    char tag[100];
    ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
    ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
    EXPECT_STREQ(tag, "unknown");
    // Called with "unknown" open. The closing tags of "deep", "deeper" and "x" must not end the
    // skip; only the one that matches its own depth does.
    t.r.skip_data();
    ASSERT_NE(t.r.stack, nullptr);
    EXPECT_STREQ(t.r.stack->text, "cfg");
    ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
    EXPECT_STREQ(tag, "font_size");
    int v = 0;
    EXPECT_TRUE(t.r.read_data(&v));
    EXPECT_EQ(v, 12);
    EXPECT_EQ(t.r.read_tag(tag, sizeof(tag)), 0);
}

TEST(VeskXmlReader, DeeplyNestedSkippedElementsAndWhatFollows)
{
    // 100,000 levels inside an unknown element, then a known value; and the
    // same nesting never closed, cut by the end of the file.
    std::string deep;
    // A skip that recursed once per level could exhaust the call stack at this depth.
    for (int i = 0; i < 100000; ++i)
        deep += "<n>";
    std::string closed = deep;
    for (int i = 0; i < 100000; ++i)
        closed += "</n>";
    struct {
        std::string text;
        bool value_after;
    } cases[] = {
        {"<cfg><unknown>" + closed + "</unknown><font_size>12</font_size></cfg>", true},
        {"<cfg><unknown>" + deep, false},
    };
    for (const auto &c : cases) {
        text_reader t(c.text);
        char tag[100];
        ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
        ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
        t.r.skip_data();
        int v = 0;
        // In the cut case the skip runs to the end of the text, so there is no value left to look
        // for.
        if (c.value_after) {
            ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
            EXPECT_STREQ(tag, "font_size");
            EXPECT_TRUE(t.r.read_data(&v));
            EXPECT_EQ(v, 12);
        }
        EXPECT_EQ(t.r.read_tag(tag, sizeof(tag)), 0);
    }
}

TEST(VeskXmlReader, EndOfFileEndsEverything)
{
    // Cut inside a value, inside a tag, and inside a skipped element.
    const char *texts[] = {"<a><b>12", "<a><b>1</b><c", "<a><skip><x>1</x>"};
    for (const char *text : texts) {
        text_reader t(text);
        char tag[100];
        // The loop is itself part of the check: it finishes only if read_tag returns 0 once the
        // text runs out.
        while (t.r.read_tag(tag, sizeof(tag))) {
            if (std::string(tag) == "skip")
                t.r.skip_data();
            else if (std::string(tag) == "b")
                t.r.read_data(tag, sizeof(tag));
        }
        // No more tags, however often one asks.
        EXPECT_EQ(t.r.read_tag(tag, sizeof(tag)), 0) << text;
        // Skipping at the end of the file must return rather than wait for a closing tag that
        // never comes.
        t.r.skip_data();
        EXPECT_EQ(t.r.read_tag(tag, sizeof(tag)), 0) << text;
    }
}

TEST(VeskXmlReader, LongTextsAreCutAndTheRestDropped)
{
    std::string long_name(20000, 'n');
    std::string long_value(20000, 'v');
    text_reader t("<" + long_name + ">" + long_value + "</x><after>5</after>");
    char tag[10000];
    ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
    // A buffer of 10000 holds 9999 characters and the terminator.
    EXPECT_EQ(std::string(tag), std::string(9999, 'n'));
    char value[100];
    ASSERT_EQ(t.r.read_data(value, sizeof(value)), 1);
    EXPECT_EQ(std::string(value), std::string(99, 'v'));
    // Reaching "after" shows that the 19901 characters of the value that did not fit were
    // discarded, not taken for later input.
    ASSERT_EQ(t.r.read_tag(tag, sizeof(tag)), 1);
    EXPECT_STREQ(tag, "after");
    // A size of 0 leaves no room even for a terminator, so nothing counts as read.
    EXPECT_EQ(t.r.read_data(value, 0), 0);
}

class VeskSafeFile : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        // mkdtemp fills in the X characters in place, so this must be a writable array, and dir is
        // copied from it afterwards.
        char tmpl[] = "/tmp/vesk_safe_file_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)system(cmd.c_str());
    }
};

TEST_F(VeskSafeFile, CommitReplacesAbandonKeeps)
{
    std::string path = dir + "/a.cfg";
    write_file(path, "old");
    {
        vesk_safe_file f;
        FILE *out = f.open(path.c_str());
        ASSERT_NE(out, nullptr);
        fputs("new content", out);
        EXPECT_EQ(read_file(path), "old"); // nothing visible before the commit
        EXPECT_EQ(f.commit(), 1);
    }
    EXPECT_EQ(read_file(path), "new content");
    {
        vesk_safe_file f;
        // The target is opened again over existing content; merely opening it must not truncate
        // the file.
        fputs("dropped", f.open(path.c_str()));
        // destroyed without a commit, as when a save stops half way
    }
    EXPECT_EQ(read_file(path), "new content");
    EXPECT_EQ(read_file(path + ".tmp"), "<missing>");
}

TEST_F(VeskSafeFile, ReplacementKeepsThePermissionsOfTheOldFile)
{
    std::string path = dir + "/p.cfg";
    write_file(path, "old");
    // A mode that no usual umask gives a new file.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    vesk_safe_file f;
    ASSERT_NE(f.open(path.c_str()), nullptr);
    ASSERT_EQ(f.commit(), 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. A file created as 0666 under umask 022 would
    // show 0644 here, so 0604 has to come from the old file.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(VeskSafeFile, WriteFailingPartWayKeepsThePreviousFile)
{
    std::string path = dir + "/b.cfg";
    std::string previous(300, 'p');
    // Written before the limit is lowered, and at 300 bytes well below it.
    write_file(path, previous);
    // A disk that fills up: files of this process may not grow past 1000 bytes.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ kills the process; when it is ignored, the oversized write fails with an
    // error instead.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so an unprivileged process can raise it again afterwards.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int committed;
    {
        vesk_safe_file f;
        FILE *out = f.open(path.c_str());
        ASSERT_NE(out, nullptr);
        // 200 lines of 24 bytes make 4800 bytes, far past 1000. Buffering may delay the error
        // beyond the fputs call that caused it, so the result of commit is what counts.
        for (int i = 0; i < 200; i++)
            fputs("<leaf>0123456789</leaf>\n", out);
        committed = f.commit();
    }
    // The limit covers the whole process, so it is restored before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(committed, 0);
    EXPECT_EQ(read_file(path), previous);
    EXPECT_EQ(read_file(path + ".tmp"), "<missing>");
}

TEST_F(VeskSafeFile, UnwritableDirectoryGivesNoStream)
{
    vesk_safe_file f;
    EXPECT_EQ(f.open((dir + "/no/such/folder/c.cfg").c_str()), nullptr);
    // A commit after a failed open must report failure, not success with nothing written.
    EXPECT_EQ(f.commit(), 0);
}

} // namespace
