// Saving the main display's log from a real main window (the part after the
// save dialog): right after "Clear Scrollback" the log holds only what came
// since, and the two failures tell the player on the main display, where
// their messages become part of the next log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "main_window_fixture.h"
#include "menu_tree.h"

namespace {

class LogSaving : public main_window_fixture {
protected:
    void choose(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mw);
        mw->ProcessWindowEvent(event);
    }
    static std::string read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool exists(const std::string &path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
    // The text of an HTML log's body: the spans' contents, unescaped.
    static std::string html_body_text(const std::string &page)
    {
        const std::string open = "<body><pre><tt>\n", close = "\n</tt></pre></body>\n</html>\n";
        const size_t from = page.find(open);
        if (from == std::string::npos || page.size() < close.size() ||
            page.compare(page.size() - close.size(), close.size(), close) != 0)
            return "(no body)";
        std::string body = page.substr(from + open.size(), page.size() - close.size() - from - open.size());
        std::string text;
        for (size_t i = 0; i < body.size();) {
            if (body.compare(i, 6, "<span ") == 0 || body.compare(i, 7, "</span>") == 0) {
                i = body.find('>', i) + 1;
            } else if (body.compare(i, 4, "&lt;") == 0) {
                text += '<';
                i += 4;
            } else if (body.compare(i, 4, "&gt;") == 0) {
                text += '>';
                i += 4;
            } else if (body.compare(i, 5, "&amp;") == 0) {
                text += '&';
                i += 5;
            } else {
                text += body[i++];
            }
        }
        return text;
    }
};

TEST_F(LogSaving, RightAfterScrollbackClearedTheLogHoldsOnlyWhatCameSince)
{
    // (";" frames the server's tags, so colours come one code per sequence.)
    feed("an old line from before the clear\n\x1b[1m\x1b[31mand an old red one\x1b[0m\n");
    choose(MENU_CLEAR_SCROLLBACK);
    const std::string cleared = "\n\n\nScrollback cleared.\n\n";

    // Saved at once: a page whose body is only the clear's own message.
    const std::string first = root + "/first.html";
    mw->save_logfile_to(first.c_str(), false);
    const std::string page = read(first);
    EXPECT_EQ(page.find("an old"), std::string::npos);
    EXPECT_EQ(html_body_text(page), cleared) << page;

    // Then what came since: the first save's message is part of the log now.
    feed("\x1b[1m\x1b[33ma <new> line & more\x1b[0m\n");
    const std::string second = root + "/second.txt";
    mw->save_logfile_to(second.c_str(), true);
    EXPECT_EQ(read(second), cleared + "\n\nHTML log saved to file '" + first + "'.\n\n" + "a <new> line & more\n");
    const std::string third = root + "/third.html";
    mw->save_logfile_to(third.c_str(), false);
    EXPECT_NE(read(third).find("<span class=\"byellow\">a &lt;new&gt; line &amp; more</span>"), std::string::npos);
}

TEST_F(LogSaving, NoNameAndOpenFailuresAreToldOnTheMainDisplay)
{
    feed("some text\n");
    const std::string before = main_text();

    mw->save_logfile_to("", false);
    const std::string no_name = "\n\nError - unable to open file, no name specified?";
    EXPECT_EQ(main_text(), before + no_name);

    const struct {
        const char *name;
        std::string path;
    } failures[] = {
        {"missing folder", root + "/no such folder/log.html"},
        {"a folder as the file", root},
    };
    std::string expected = before + no_name;
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        mw->save_logfile_to(f.path.c_str(), false);
        expected += "\n\nError - unable to open file '" + f.path + "'.\nLogfile was not saved!\n\n";
        EXPECT_EQ(main_text(), expected);
    }
    EXPECT_FALSE(exists(root + "/no such folder"));

    // The messages are in the next log, after the text they followed.
    const std::string log = root + "/after.txt";
    mw->save_logfile_to(log.c_str(), true);
    const std::string saved = read(log);
    EXPECT_NE(saved.find("some text\n" + no_name + "\n\nError - unable to open file '" + root +
                         "/no such folder/log.html'.\nLogfile was not saved!\n\n"),
              std::string::npos)
        << saved;
}

} // namespace
