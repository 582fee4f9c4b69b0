// The main window's own operations on a real window: the command path, the
// client messages, opening web addresses and the layout of its panes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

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

TEST_F(MainWindow, EchoClearAndHelpTexts)
{
    mw->main_display->clear_scrollback();
    mw->handle_async_control_command("//echo hello  world", 1);
    EXPECT_EQ(main_text(), "hello  world");  // the first line feed after a clear is dropped
    mw->handle_async_control_command("//CLEAR", 1);
    EXPECT_EQ(main_text(), "");

    mw->handle_async_control_command("//c", 1);
    const std::string help = main_text();
    EXPECT_EQ(help.rfind("\nQorin Control Commands -------------------------------\n//commands", 0), 0u);
    EXPECT_NE(help.find("\nconnect <port>           - connect on a specified port"), std::string::npos);
    EXPECT_EQ(help.substr(help.size() - 5), "exit\n") << "ends with the quit line and a line feed";

    mw->handle_async_control_command("//cl", 1);
    mw->handle_async_control_command("//help", 1);
    const std::string keys = main_text();
    EXPECT_NE(keys.find("\nControl \\         - (abort) erase current line and stop all aliases"),
              std::string::npos);
    EXPECT_EQ(keys.find("F1-F12"), std::string::npos) << "only while logged in";
    EXPECT_NE(keys.find("\n" + std::string(53, '-') + "\n"), std::string::npos);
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
