// Log files from a render list: both forms against reviewed golden files, the
// class table, and saving through a temporary file that is renamed into place
// only when everything was written.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vesk_log_writer.h"

namespace {

// A decoder whose store output goes nowhere: only its render list matters.
class render_only : public vesk_ansi_parser {
public:
    void set_color_direct(const vesk_color &, int) override {}

protected:
    void write_direct(const char *) override {}
    void clear_direct() override {}
    int visible_lines() override { return 10; }
};

// A file that cannot be opened gives an empty string, which expect_golden takes as missing.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string golden_path(const std::string &name)
{
    return std::string(MORVANE_SOURCE_DIR) + "/tests/golden/" + name;
}

// Compares with tests/golden/NAME; MORVANE_UPDATE_GOLDEN=1 rewrites it.
void expect_golden(const std::string &got, const std::string &name)
{
    // Only the presence of the variable counts, so a value of 0 rewrites the files too. Nothing is
    // compared in that case.
    if (getenv("MORVANE_UPDATE_GOLDEN")) {
        std::ofstream(golden_path(name), std::ios::binary) << got;
        return;
    }
    std::string want = slurp(golden_path(name));
    // ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_FALSE(want.empty()) << "missing golden file " << name;
    EXPECT_EQ(got, want) << name;
}

// Lets a writer that wants a FILE print into memory, and returns what it printed.
std::string render(const std::function<void(FILE *)> &write)
{
    char *data = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&data, &size);
    write(f);
    // open_memstream brings data and size up to date on a flush or close, so the copy has to come
    // after this. The buffer then belongs to the caller and must be freed.
    fclose(f);
    std::string out(data, size);
    free(data);
    return out;
}

// Server text in bold yellow, dim red and the default colour, markup
// characters, bytes of 128 and above written locally, and a message in the
// client's colours.
void fill(render_only &d)
{
    // A hex escape takes in all hex digits that follow, so the blank after \xff is needed: without
    // it the b of "bytes" would become part of the number.
    const std::string server = "\x1b[1m\x1b[33mbold yellow\x1b[0m then \x1b[2m\x1b[31mdim red\x1b[0m\n"
                               "a <b> & c in default\n"
                               "high \xe9\xff bytes from the server\n";
    d.display_socket_data(server.data(), static_cast<int>(server.size()));
    d.write("local caf\xc3\xa9 text\n");
    // 0x33 is yellow and 0x36 below is cyan, the same codes that ClassTable uses.
    d.set_color(1, 0x33);
    d.write("Saved.");
    d.set_color(0, 0x36);
    d.write(" cyan <tail>\n");
}

// 12:54:56 UTC on 14 December 2026, shown in UTC.
const time_t save_time = 1797252896;

} // namespace

TEST(LogWriter, HtmlMatchesGolden)
{
    // The title shows save_time as local time, so the zone is fixed to give the same page on any
    // machine. tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    render_only d;
    fill(d);
    d.rerender_flush();
    std::string html = render([&](FILE *f) { vesk_write_log_html(f, d.get_render_list(), save_time); });
    expect_golden(html, "log_colours.html");
    // The points the page is checked for, in words.
    EXPECT_NE(html.find("<title>Morvane Logfile - Mon Dec 14 12:54:56 2026\n</title>"), std::string::npos);
    // A colour needs both halves: this rule in the style sheet and, below, a span that uses the
    // same class name.
    EXPECT_NE(html.find(".byellow {color:#ffff55}\n"), std::string::npos);
    EXPECT_NE(html.find(".dwhite  {color:#606060}\n"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"byellow\">bold yellow</span>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"dred\">dim red</span>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"white\"> then </span>"), std::string::npos);
    EXPECT_NE(html.find("a &lt;b&gt; &amp; c"), std::string::npos);
    EXPECT_NE(html.find("caf\xc3\xa9"), std::string::npos);
}

TEST(LogWriter, TextMatchesGolden)
{
    render_only d;
    fill(d);
    d.rerender_flush();
    std::string text = render([&](FILE *f) { vesk_write_log_text(f, d.get_render_list()); });
    expect_golden(text, "log_plain.txt");
    // The server text holds "<b>" of its own, so looking for a bare '<' would prove nothing;
    // "<span" can only come from the HTML form.
    EXPECT_EQ(text.find('<' + std::string("span")), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

// Code 0 counts as white, like 0x37. Bold puts a b before the colour name and dim a d, while
// reverse and blink add nothing. Codes outside the table give "bogus", and so does 0x3131,
// although its low byte alone would be red.
TEST(LogWriter, ClassTable)
{
    struct class_case {
        int code, attribute;
        const char *cls;
    } cases[] = {
        {0, ANSI_NORMAL, "white"},    {0, ANSI_BOLD, "bwhite"},      {0x37, ANSI_DIM, "dwhite"},
        {0x31, ANSI_BOLD, "bred"},    {0x32, ANSI_NORMAL, "green"},  {0x33, ANSI_DIM, "dyellow"},
        {0x34, ANSI_REVERSE, "blue"}, {0x35, ANSI_BLINK, "purple"},  {0x36, ANSI_BOLD, "bcyan"},
        {0x30, ANSI_NORMAL, "bogus"}, {0x38, ANSI_BOLD, "bogus"},    {0x3131, ANSI_DIM, "bogus"},
    };
    for (const class_case &c : cases)
        EXPECT_STREQ(vesk_log_class(c.code, c.attribute), c.cls) << std::hex << c.code << " " << c.attribute;
}

// Gives each test a new folder of its own, so that entries() can be compared with an exact number.
class LogSaving : public testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/morvane-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // One test takes away the write permission of the folder; without the chmod an ordinary
        // user could not delete files in it.
        std::string cmd = "chmod -R u+w '" + dir + "' && rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    static void writer(FILE *f) { fputs("new log\n", f); }
    // Files in dir other than those named.
    int entries()
    {
        // Counts all entries, the log itself included. The -A also lists names that begin with a
        // dot, so a hidden temporary file would show. If the command cannot be run or read, the
        // result is -1, which matches no expected count.
        std::string cmd = "ls -A '" + dir + "' | wc -l";
        FILE *p = popen(cmd.c_str(), "r");
        int n = -1;
        if (p) {
            if (fscanf(p, "%d", &n) != 1)
                n = -1;
            pclose(p);
        }
        return n;
    }
};

TEST_F(LogSaving, WritesAndReplaces)
{
    std::string path = dir + "/log.html";
    // The unnamed stream is closed at the end of this statement, so the old text is on disk before
    // the save starts.
    std::ofstream(path) << "old log\n";
    // A new file usually gets 0644 and one from mkstemp 0600, so finding 0640 afterwards shows
    // that the old file's mode was carried over.
    chmod(path.c_str(), 0640);
    vesk_log_result r = vesk_save_log_file(path.c_str(), writer);
    EXPECT_EQ(r.status, LOG_SAVED);
    EXPECT_EQ(slurp(path), "new log\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), 1); // no temporary file left
    // The flag alone picks the wording: the same log.html path is reported as HTML and as plain
    // text.
    EXPECT_EQ(vesk_log_message(path.c_str(), false, r), "\n\nHTML log saved to file '" + path + "'.\n\n");
    EXPECT_EQ(vesk_log_message(path.c_str(), true, r), "\n\nPlain text log saved to file '" + path + "'.\n\n");
}

TEST_F(LogSaving, FolderWithoutPermissionIsAnOpenFailure)
{
    // Permission bits do not stop root, so the save would succeed and the test would fail for no
    // reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    // The folder can still be entered and listed, but no file can be created in it.
    chmod(dir.c_str(), 0555);
    std::string path = dir + "/log.txt";
    vesk_log_result r = vesk_save_log_file(path.c_str(), writer);
    EXPECT_EQ(r.status, LOG_OPEN_FAILED);
    EXPECT_EQ(vesk_log_message(path.c_str(), true, r),
              "\n\nError - unable to open file '" + path + "'.\nLogfile was not saved!\n\n");
}

TEST_F(LogSaving, MissingFolderAndFolderAsTargetAreOpenFailures)
{
    // The three targets are a path through folders that do not exist, an existing folder, and an
    // empty name.
    EXPECT_EQ(vesk_save_log_file((dir + "/no/such/log.txt").c_str(), writer).status, LOG_OPEN_FAILED);
    EXPECT_EQ(vesk_save_log_file(dir.c_str(), writer).status, LOG_OPEN_FAILED);
    EXPECT_EQ(vesk_save_log_file("", writer).status, LOG_OPEN_FAILED);
    EXPECT_EQ(entries(), 0);
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) is reported, and the old log stays whole.
TEST_F(LogSaving, FailedWriteKeepsTheOldFileAndIsReported)
{
    std::string path = dir + "/log.txt";
    std::ofstream(path) << "old log\n";
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    // The writer below offers 100 * 4096 = 409600 bytes, so the limit falls within the 25th block.
    // Only the soft limit is lowered, because an ordinary process may raise that again.
    small.rlim_cur = 100000;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead.
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The callback ignores what fwrite returns, so the failure has to be noticed by
    // vesk_save_log_file itself.
    vesk_log_result r = vesk_save_log_file(path.c_str(), [](FILE *f) {
        std::string block(4096, 'x');
        for (int i = 0; i < 100; i++)
            fwrite(block.data(), 1, block.size(), f);
    });
    // Put back before the checks, so that a failed one cannot leave the limit in force for later
    // tests.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(r.status, LOG_WRITE_FAILED);
    EXPECT_EQ(r.error, EFBIG);
    EXPECT_EQ(slurp(path), "old log\n");
    // The one entry is the old log; the half-written temporary file is gone.
    EXPECT_EQ(entries(), 1);
    std::string message = vesk_log_message(path.c_str(), false, r);
    EXPECT_EQ(message, "\n\nError - unable to write file '" + path + "' (" + strerror(EFBIG) +
                           ").\nLogfile was not saved!\n\n");
}
