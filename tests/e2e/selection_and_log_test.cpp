// Selecting, clicking addresses and saving logs in the running client, seen
// from outside: the clipboard through xclip, the browser through a fake
// xdg-open first on PATH, the log through the file the save dialog wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 10000;

// A client against its own scripted server, with extra environment entries.
struct selection_session {
    vesk_test_server server;
    vesk_test_client client;
    bool start(const std::vector<std::string> &env = {})
    {
        return server.start() && client.start(server.port(), env) && client.find_window() &&
               server.wait_for_line_count(0, 1, wait_ms);
    }
    std::vector<std::string> x_env() const { return {"DISPLAY=" + client.display()}; }
    int xdotool(const std::vector<std::string> &args)
    {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_command(argv, x_env(), 5000);
    }
    // What another program reads from the X selection (primary or clipboard).
    std::string selection(const std::string &which)
    {
        std::string out;
        if (run_command({"xclip", "-o", "-selection", which}, x_env(), 5000, &out) != 0)
            return "<none>";
        return out;
    }
    bool wait_for_selection(const std::string &which, const std::string &want)
    {
        return wait_until([&] { return selection(which) == want; }, wait_ms, 50);
    }
    // Rows of the window above its client area (the menu bar): text found
    // in the pictures is at client coordinates, the pointer moves in window
    // coordinates.
    int top = 0;
    // Finds a block of lines on the screen and notes where the client area starts.
    bool find_block(const std::vector<std::string> &patterns, text_position *where, const std::string &shot)
    {
        vesk_test_image image;
        bool found = wait_for_text_block(client, patterns, wait_ms, where, &image, e2e_shot_path(shot));
        top = image.top;
        return found;
    }
    // Finds a line of default-coloured text on the screen.
    bool find_line(const std::string &text, text_position *where, const std::string &shot)
    {
        return find_block({text_pattern(text, 'N')}, where, shot);
    }
    // Pointer actions at client coordinates.
    bool click(int x, int y) { return client.click(x, y + top); }
    void drag(int x0, int y0, int x1, int y1)
    {
        const std::string &w = client.window();
        y0 += top;
        y1 += top;
        xdotool({"mousemove", "--window", w, "--sync", std::to_string(x0), std::to_string(y0)});
        xdotool({"mousedown", "1"});
        xdotool({"mousemove", "--window", w, "--sync", std::to_string((x0 + x1) / 2), std::to_string(y1)});
        xdotool({"mousemove", "--window", w, "--sync", std::to_string(x1), std::to_string(y1)});
        xdotool({"mouseup", "1"});
    }
};

// Middle of the cell of character `column` of a found line.
int cell_x(const text_position &p, int column) { return p.x + column * text_cell_width + text_cell_width / 2; }
int cell_y(const text_position &p) { return p.y + text_cell_height / 2; }

// Pixels of one colour in [x0, x1) x [y0, y1).
int count_colour(const vesk_test_image &image, int x0, int y0, int x1, int y1, long colour)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += image.at(x, y) == colour;
    return n;
}

// Whether a row of the line's cells, below the glyphs, shows the selection
// grey all along columns [from, to) and none of it along [clear_from,
// clear_to). (Antialiased glyph edges can have the grey too, so the row is
// one where the glyphs leave no ink.)
bool selection_row(const vesk_test_image &image, const text_position &p, int from, int to, int clear_from,
                   int clear_to)
{
    for (int y = p.y - 4; y < p.y + text_cell_height + 4; y++) {
        int x0 = p.x + from * text_cell_width, x1 = p.x + to * text_cell_width;
        int c0 = p.x + clear_from * text_cell_width, c1 = p.x + clear_to * text_cell_width;
        if (count_colour(image, x0, y, x1, y + 1, 0x404040) == x1 - x0 &&
            count_colour(image, c0, y, c1, y + 1, 0x000000) == c1 - c0)
            return true;
    }
    return false;
}

std::string temp_folder()
{
    char pattern[] = "/tmp/morvane-e2e-files-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// A fake browser opener: writes its argument count and each argument on a
// line of its own to `log`.
std::string fake_opener(const std::string &folder, const std::string &log)
{
    std::string bin = folder + "/bin";
    mkdir(bin.c_str(), 0755);
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> '" << log << "'\n";
    script.close();
    chmod((bin + "/xdg-open").c_str(), 0755);
    return bin;
}

// A small check of the page's style sheet as a browser's CSS parser reads
// it: every rule is "selector {property:value}", and every colour value is a
// "#" and six hexadecimal digits (a colour without its "#" is dropped by the
// browser, and the text then shows in the page's default colour).
// Returns "" when it is well-formed, else what is wrong.
std::string check_style_sheet(const std::string &html, std::vector<std::string> *classes)
{
    size_t open = html.find("<style type=\"text/css\">\n");
    size_t close = html.find("</style>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return "no style element";
    std::string css = html.substr(open + 24, close - open - 24);
    static const std::regex rule(R"(^(\.[a-z]+|body) *\{(color|background-color):(#[0-9a-f]{6})\}$)");
    size_t start = 0;
    int rules = 0;
    while (start < css.size()) {
        size_t end = css.find('\n', start);
        if (end == std::string::npos)
            return "style sheet ends without a line feed";
        std::string line = css.substr(start, end - start);
        std::smatch m;
        if (!std::regex_match(line, m, rule))
            return "not a valid colour rule: " + line;
        if (m[1].str()[0] == '.')
            classes->push_back(m[1].str().substr(1));
        rules++;
        start = end + 1;
    }
    return rules == 22 ? "" : "expected 22 rules, found " + std::to_string(rules);
}

} // namespace

TEST(SelectionAndLog, ClickOnAnAddressOpensExactlyThatAddress)
{
    std::string folder = temp_folder();
    ASSERT_FALSE(folder.empty());
    std::string opened = folder + "/opened.txt";
    std::string bin = fake_opener(folder, opened);
    selection_session s;
    ASSERT_TRUE(s.start({"PATH=" + bin + ":" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")}))
        << s.client.log();
    const std::string line = "See http://www.example.com/news?id=42&x=1, then (www.other.org).";
    ASSERT_TRUE(s.server.send(0, line + "\r\n"));
    text_position where;
    ASSERT_TRUE(s.find_line(line, &where, "url_before_click"));

    ASSERT_TRUE(s.click(cell_x(where, 20), cell_y(where)));
    ASSERT_TRUE(wait_until([&] { return read_file(opened).find('\n') != std::string::npos; }, wait_ms, 50))
        << s.client.log();
    // One argument, the address without the comma after it.
    EXPECT_TRUE(wait_until([&] { return read_file(opened) == "1\nhttp://www.example.com/news?id=42&x=1\n"; },
                           2000, 50))
        << read_file(opened);
    // The address is selected and copied.
    EXPECT_TRUE(s.wait_for_selection("primary", "http://www.example.com/news?id=42&x=1"));
    vesk_test_image image;
    ASSERT_TRUE(s.client.window_image(&image, e2e_shot_path("url_clicked")));
    // The selection background behind the address, not behind "See".
    EXPECT_TRUE(selection_row(image, where, 4, 41, 0, 3));

    // The address in brackets without a scheme: "http://" is put in front.
    ASSERT_TRUE(s.click(cell_x(where, 55), cell_y(where)));
    EXPECT_TRUE(wait_until(
        [&] { return read_file(opened) == "1\nhttp://www.example.com/news?id=42&x=1\n1\nhttp://www.other.org\n"; },
        wait_ms, 50))
        << read_file(opened);
    system(("rm -rf '" + folder + "'").c_str());
}

TEST(SelectionAndLog, DraggedSelectionReachesOtherProgramsAndTheInputLine)
{
    selection_session s;
    ASSERT_TRUE(s.start()) << s.client.log();
    ASSERT_TRUE(s.server.send(0, "first line of the text\r\nsecond line here\r\nthird\r\n"));
    text_position first;
    ASSERT_TRUE(s.find_block({text_pattern("first line of the text", 'N'), text_pattern("second line here", 'N')},
                             &first, "selection_before"));
    text_position second = first;
    second.y += text_cell_height;

    // From "line" of the first line to "line" of the second: one line feed.
    s.drag(cell_x(first, 6), cell_y(first), cell_x(second, 10), cell_y(second));
    const std::string two_lines = "line of the text\nsecond line";
    EXPECT_TRUE(s.wait_for_selection("primary", two_lines)) << s.selection("primary");
    EXPECT_TRUE(s.wait_for_selection("clipboard", two_lines)) << s.selection("clipboard");
    vesk_test_image image;
    ASSERT_TRUE(s.client.window_image(&image, e2e_shot_path("selection_dragged")));
    EXPECT_TRUE(selection_row(image, first, 6, 21, 0, 5));

    // A selection within one line, pasted into the input line and sent.
    s.drag(cell_x(second, 0), cell_y(second), cell_x(second, 5), cell_y(second));
    EXPECT_TRUE(s.wait_for_selection("clipboard", "second"));
    ASSERT_TRUE(s.client.key("ctrl+v"));
    ASSERT_TRUE(s.client.key("Return"));
    EXPECT_TRUE(s.server.wait_for_line_equal(0, "second", wait_ms)) << s.client.log();

    // A click without movement leaves the clipboard as it was.
    ASSERT_TRUE(s.click(cell_x(first, 2), cell_y(first)));
    usleep(300000);
    EXPECT_EQ(s.selection("clipboard"), "second");
}

TEST(SelectionAndLog, LogSavedThroughTheDialogShowsItsColoursInABrowser)
{
    std::string folder = temp_folder();
    ASSERT_FALSE(folder.empty());
    selection_session s;
    ASSERT_TRUE(s.start()) << s.client.log();
    ASSERT_TRUE(s.server.send(0, "\x1b[1m\x1b[33mGolden\x1b[0m and \x1b[2m\x1b[31mdim\x1b[0m <tag> & more\r\n"));
    text_position where;
    ASSERT_TRUE(wait_for_text_block(s.client, {text_pattern("Golden", 'Y') + text_pattern(" and dim <tag> & more", '*')},
                                    wait_ms, &where, nullptr, e2e_shot_path("log_text")));

    // File menu, Save Logfile, then the dialog's name field.
    ASSERT_TRUE(s.client.key("alt+f"));
    ASSERT_TRUE(s.client.key("s"));
    std::string dialog;
    ASSERT_TRUE(wait_until(
        [&] {
            return run_command({"xdotool", "search", "--name", "^Save Logfile$"}, s.x_env(), 2000, &dialog) == 0 &&
                   !dialog.empty();
        },
        wait_ms, 100))
        << s.client.log();
    dialog = dialog.substr(0, dialog.find('\n'));
    std::string path = folder + "/session.html";
    s.xdotool({"windowfocus", "--sync", dialog});
    usleep(300000);
    s.xdotool({"key", "--window", dialog, "ctrl+a"});
    s.xdotool({"type", "--delay", "20", path});
    s.client.screenshot(e2e_shot_path("log_dialog"));
    s.xdotool({"key", "Return"});
    ASSERT_TRUE(wait_until([&] { return read_file(path).find("</html>\n") != std::string::npos; }, wait_ms, 100))
        << s.client.log();

    std::string html = read_file(path);
    std::vector<std::string> classes;
    EXPECT_EQ(check_style_sheet(html, &classes), "");
    EXPECT_EQ(classes.size(), 21u);
    EXPECT_NE(html.find(".byellow {color:#ffff55}"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"byellow\">Golden</span>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"dred\">dim</span>"), std::string::npos);
    EXPECT_NE(html.find(" &lt;tag&gt; &amp; more\n"), std::string::npos);
    // Every class used in the text has a rule.
    std::regex span("<span class=\"([a-z]+)\">");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), span); it != std::sregex_iterator(); ++it)
        EXPECT_NE(std::find(classes.begin(), classes.end(), (*it)[1].str()), classes.end()) << (*it)[1].str();

    // The display tells where the log went (in the default colours).
    std::string message = "HTML log saved to file '" + path + "'.";
    EXPECT_TRUE(wait_for_text_block(s.client, {text_pattern(message, 'N')}, wait_ms, nullptr, nullptr,
                                    e2e_shot_path("log_saved_message")));

    // Again as plain text: the second file type, chosen in the dialog's type
    // box (bottom right). The first save's message is part of this log.
    ASSERT_TRUE(s.client.key("alt+f"));
    ASSERT_TRUE(s.client.key("s"));
    ASSERT_TRUE(wait_until(
        [&] {
            return run_command({"xdotool", "search", "--name", "^Save Logfile$"}, s.x_env(), 2000, &dialog) == 0 &&
                   !dialog.empty();
        },
        wait_ms, 100));
    dialog = dialog.substr(0, dialog.find('\n'));
    std::string geometry;
    ASSERT_EQ(run_command({"xdotool", "getwindowgeometry", "--shell", dialog}, s.x_env(), 5000, &geometry), 0);
    std::smatch wm, hm;
    ASSERT_TRUE(std::regex_search(geometry, wm, std::regex("WIDTH=([0-9]+)")));
    ASSERT_TRUE(std::regex_search(geometry, hm, std::regex("HEIGHT=([0-9]+)")));
    int dw = std::stoi(wm[1].str()), dh = std::stoi(hm[1].str());
    s.xdotool({"windowfocus", "--sync", dialog});
    usleep(300000);
    s.xdotool({"mousemove", "--window", dialog, "--sync", std::to_string(dw - 88), std::to_string(dh - 69)});
    s.xdotool({"click", "1"});
    usleep(500000);
    s.xdotool({"key", "Down"});
    s.xdotool({"key", "Return"});
    usleep(300000);
    std::string text_path = folder + "/session.txt";
    s.xdotool({"windowfocus", "--sync", dialog});
    s.xdotool({"key", "--window", dialog, "ctrl+a"});
    s.xdotool({"type", "--delay", "20", text_path});
    s.client.screenshot(e2e_shot_path("log_dialog_plain_text"));
    s.xdotool({"key", "Return"});
    ASSERT_TRUE(wait_until([&] { return read_file(text_path).find("saved to file") != std::string::npos; }, wait_ms,
                           100))
        << s.client.log();
    std::string text = read_file(text_path);
    EXPECT_NE(text.find("Golden and dim <tag> & more\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\nHTML log saved to file '" + path + "'.\n\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("<span"), std::string::npos);
    system(("rm -rf '" + folder + "'").c_str());
}

// The page a log becomes, in a real browser engine: headless Chromium
// draws the reviewed golden page (the unit tests check that the writer makes
// exactly that page), and its picture has text in the style sheet's colours.
// Chromium is not among the build's packages; without it the test is skipped.
TEST(SelectionAndLog, LogPageShowsItsColoursInChromium)
{
    std::string chromium;
    for (const char *name : {"chromium", "chromium-browser"}) {
        std::string out;
        if (run_command({"sh", "-c", std::string("command -v ") + name}, {}, 5000, &out) == 0 && !out.empty()) {
            chromium = out.substr(0, out.find('\n'));
            break;
        }
    }
    if (chromium.empty())
        GTEST_SKIP() << "no chromium installed";
    std::string folder = temp_folder();
    ASSERT_FALSE(folder.empty());
    std::string shot = folder + "/page.png";
    std::string page = std::string("file://") + MORVANE_SOURCE_DIR + "/tests/golden/log_colours.html";
    ASSERT_EQ(run_command({chromium, "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + folder + "/profile",
                           "--window-size=700,300", "--screenshot=" + shot, page},
                          {"HOME=" + folder}, 60000),
              0);
    std::string ppm;
    ASSERT_EQ(run_command({"convert", shot, "ppm:-"}, {}, 10000, &ppm), 0);
    vesk_test_image image;
    ASSERT_TRUE(image.load_ppm(ppm));
    image.save_png(e2e_shot_path("log_page_in_chromium"));
    auto count = [&](long colour) { return count_colour(image, 0, 0, image.width, image.height, colour); };
    EXPECT_GT(count(0xffff55), 10); // bold yellow
    EXPECT_GT(count(0x550000), 5);  // dim red
    EXPECT_GT(count(0x0080aa), 10); // cyan
    EXPECT_GT(count(0xa0a0a0), 50); // default white
    EXPECT_GT(count(0x000000), image.width * image.height / 2); // the page's black
    system(("rm -rf '" + folder + "'").c_str());
}
