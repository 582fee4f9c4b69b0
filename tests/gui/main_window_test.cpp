// The main window's own operations on a real window: the command path, the
// client messages, opening web addresses and the layout of its panes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include <wx/menu.h>

#include "main_window_fixture.h"

namespace {

class MainWindow : public main_window_fixture {
protected:
    std::string saved_path;

    void TearDown() override
    {
        if (!saved_path.empty())
            setenv("PATH", saved_path.c_str(), 1);
        global_shutdown_flag = 0;
        main_window_fixture::TearDown();
    }

    // PATH holding only a folder with a fake "xdg-open" that writes each of
    // its arguments on a line of its own to `record`.
    void fake_opener(const std::string &record)
    {
        std::string bin = root + "/bin";
        mkdir(bin.c_str(), 0700);
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".part'\n"
               << "mv '" << record << ".part' '" << record << "'\n";
        script.close();
        chmod((bin + "/xdg-open").c_str(), 0700);
        saved_path = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    }

    static std::string read_file(const std::string &path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The address is one argument of the opener: nothing in it is run by a shell.
TEST_F(MainWindow, HttpForkHandsTheUrlOverAsOneArgument)
{
    const std::string record = root + "/opened";
    fake_opener(record);
    const std::string url = "http://example.invalid/a b?x=1;touch " + root + "/pwned&y=$(id)`id`";
    EXPECT_EQ(mw->http_fork(url.c_str()), 1);
    struct stat st;
    for (int i = 0; i < 500 && stat(record.c_str(), &st) != 0; i++)
        usleep(10000);
    EXPECT_EQ(read_file(record), url + "\n");
    EXPECT_NE(stat((root + "/pwned").c_str(), &st), 0);
    EXPECT_EQ(mw->delayed_text_pending, 0);
}

TEST_F(MainWindow, HttpForkWithoutABrowserDefersTheMessage)
{
    saved_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (root + "/nothing-here").c_str(), 1);
    EXPECT_EQ(mw->http_fork("http://example.invalid/"), 0);
    EXPECT_EQ(mw->delayed_text_pending, 1);
    EXPECT_STREQ(mw->delayed_text.c_str(),
                 "\n\nSorry, but I can't seem open your browser.\n\nhttp://example.invalid/\n\n");
}

TEST_F(MainWindow, DelayedWriteAndOpenUrlAreBounded)
{
    mw->delayed_write(nullptr);
    EXPECT_STREQ(mw->delayed_text.c_str(), "(null)");
    mw->delayed_write(std::string(9000, 'x').c_str());
    EXPECT_EQ(mw->delayed_text.size(), 7999u);

    mw->open_url(std::string(2000, 'u').c_str());
    EXPECT_EQ(delayed_url_available, 1);
    EXPECT_EQ(strlen(delayed_url_buffer), 1023u);
    delayed_url_available = 0;
}

TEST_F(MainWindow, LocalEchoWithSeparatorAfterLogin)
{
    tag("login", "Tester");
    mw->main_display->clear_scrollback();
    socket_clear_all_queues();
    global_socket_fd = 1000;  // any descriptor: lines are only queued here
    mw->handle_async_control_command("look", 1);
    mw->handle_async_control_command("", 1);
    mw->handle_async_control_command("unechoed", 0);
    global_socket_fd = -1;
    // (the store drops the first line feed after a clear)
    EXPECT_EQ(main_text(), "\n>look<\n" + std::string(73, '-') + "\n><");
    EXPECT_EQ(outgoing(), "look\n\nunechoed\n");
}

TEST_F(MainWindow, NoEchoBeforeLoginAndDisconnectedLinesAreDropped)
{
    mw->main_display->clear_scrollback();
    mw->handle_async_control_command("look", 1);
    EXPECT_EQ(main_text(), "");
    EXPECT_EQ(outgoing(), "");
    mw->handle_async_control_command("q", 1);
    EXPECT_EQ(global_shutdown_flag, 0);
    mw->handle_async_control_command("quit", 1);
    EXPECT_EQ(global_shutdown_flag, 5);
}

TEST_F(MainWindow, BreakDropsQueuedOutputAndSendsControlC)
{
    global_socket_fd = 1000;
    mw->handle_async_control_command("first", 1);
    mw->handle_async_control_command("//break", 1);
    mw->handle_async_control_abort();
    global_socket_fd = -1;
    EXPECT_EQ(outgoing(), std::string("\x1a\n"));
    socket_clear_all_queues();
    global_socket_fd = 1000;
    mw->handle_async_control_command("second", 1);
    mw->handle_async_control_command("//BREAK", 1);
    global_socket_fd = -1;
    EXPECT_EQ(outgoing(), std::string("\x03\n"));
}

TEST_F(MainWindow, EchoAndClear)
{
    mw->main_display->clear_scrollback();
    mw->handle_async_control_command("//echo hello  world", 1);
    EXPECT_EQ(main_text(), "hello  world");  // the first line feed after a clear is dropped
    mw->handle_async_control_command("//CLEAR", 1);
    EXPECT_EQ(main_text(), "");
}

// Both help texts, every line exactly. After a clear the store drops the
// first line feed, so each text starts with its second line.
TEST_F(MainWindow, HelpTextsExactly)
{
    const std::string commands =
        "\nQorin Control Commands -------------------------------"
        "\n//commands               - this help screen"
        "\n//help                   - show keyboard shortcuts"
        "\n//echo                   - echo the given string"
        "\n//break                  - send TTY *break*"
        "\n//history                - show recent client history"
        "\n//clear                  - quick clear of all backscroll"
        "\n//quit                   - quick program exit"
        "\n//disconnect             - quick disconnect"
        "\n"
        "\nCommands Used While Disconnected -----------------------"
        "\nconnect <port>           - connect on a specified port"
        "\nquit                     - quick program exit"
        "\n";
    const std::string rule = "\n" + std::string(53, '-');
    const std::string keys_head = rule +
        "\nKeyboard controls you can use with this client:"
        "\n"
        "\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)"
        "\nEscape            - erase current line"
        "\nControl C         - (break) erase current line and stop all aliases"
        "\nControl \\         - (abort) erase current line and stop all aliases"
        "\nControl K         - erase/kill current line"
        "\nControl M         - toggle automap window"
        "\nControl P         - toggle hitpoint display bar"
        "\nControl S         - freeze screen scrolling"
        "\nControl Z         - freeze screen scrolling"
        "\nControl Q         - unfreeze screen scrolling"
        "\nControl -         - decrease font size"
        "\nControl +         - increase font size"
        "\nControl [         - decrease automap size"
        "\nControl ]         - increase automap size"
        "\nControl {         - decrease input window size"
        "\nControl }         - increase input window size"
        "\nControl 1-9       - quick open/close of popup windows"
        "\nControl-Shift 1-9 - quick enable/disable of various features";
    const std::string fkeys = "\nF1-F12            - trigger aliases 'f01' through 'f12'";
    const std::string keys_tail = "\nUp/Down           - look through previous commands" + rule + "\n";

    const struct {
        bool logged_in;
        const char *command;
        std::string expected;
    } cases[] = {
        {false, "//commands", commands},
        {false, "//help", keys_head + keys_tail},
        {true, "//c", commands},  // from here on logged in
        {true, "//h", keys_head + fkeys + keys_tail},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        if (c.logged_in)
            tag("login", "Tester");
        mw->main_display->clear_scrollback();
        mw->handle_async_control_command(c.command, 0);
        EXPECT_EQ(main_text(), c.expected);
    }
}

// The automap key (Control-M, Control-Shift-1) switches the setting the way
// the menu item does, so the item's check mark follows.
TEST_F(MainWindow, AutomapKeyTogglesTheSettingAndItsCheckMark)
{
    wxMenu *view = new wxMenu;
    wxMenuItem *item = view->AppendCheckItem(wxID_ANY, vesk_check_item_label(CHECK_AUTOMAP));
    mw->menu_bar->Append(view, "&View");
    const int before = QorinConfig::GetAutomapEnable();
    item->Check(before != 0);
    for (int i = 1; i <= 2; i++) {
        mw->toggle_automap_display();
        const int expected = (i % 2) ? !before : before;
        EXPECT_EQ(QorinConfig::GetAutomapEnable(), expected);
        EXPECT_EQ(item->IsChecked(), expected != 0);
    }
}

// The text column fills the window above the input pane when every bar is off
// (the bars are not part of this window yet).
TEST_F(MainWindow, TextAndInputFillTheClientArea)
{
    mw->resize();
    const wxSize client = mw->GetClientSize();
    const int input_height = QorinConfig::GetInputHeight();
    EXPECT_EQ(mw->input_window->GetPosition(), wxPoint(0, client.y - input_height));
    EXPECT_EQ(mw->input_window->GetSize(), wxSize(client.x, input_height));
    EXPECT_EQ(mw->main_display->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(mw->main_display->GetSize(), wxSize(client.x, client.y - input_height));
}

}  // namespace
