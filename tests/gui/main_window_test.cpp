// The main window's own operations on a real window: the command path, the
// client messages, opening web addresses and the layout of its panes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "images.h"
#include "loopback_listener.h"
#include "main_window_fixture.h"
#include "pixel_helpers.h"
#include "vesk_automap_display.h"
#include "vesk_bitmap.h"
#include "vesk_group_display.h"
#include "vesk_theme.h"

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
// Only web addresses reach it: anything without an http, https or ftp scheme
// is taken as a host name, so the opener never starts a local file or another
// program's handler.
TEST_F(MainWindow, HttpForkHandsTheOpenerOneWebAddress)
{
    const std::string record = root + "/opened";
    fake_opener(record);
    const std::string shell_text = "http://example.invalid/a b?x=1;touch " + root + "/pwned&y=$(id)`id`";
    const struct {
        std::string url, argument;
    } cases[] = {
        {shell_text, shell_text},
        {"HTTPS://Example.invalid/x", "HTTPS://Example.invalid/x"},
        {"ftp://example.invalid/f", "ftp://example.invalid/f"},
        {"www.example.invalid/page", "http://www.example.invalid/page"},
        {"file:///etc/passwd", "http://file:///etc/passwd"},
        {"--help", "http://--help"},
    };
    for (const auto &c : cases) {
        unlink(record.c_str());
        EXPECT_EQ(mw->http_fork(c.url.c_str()), 1) << c.url;
        struct stat st;
        for (int i = 0; i < 500 && stat(record.c_str(), &st) != 0; i++)
            usleep(10000);
        EXPECT_EQ(read_file(record), c.argument + "\n") << c.url;
    }
    struct stat st;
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
    const int id = mw->menu_bar->FindMenuItem("&Maps", vesk_check_item_label(CHECK_AUTOMAP));
    ASSERT_NE(id, wxNOT_FOUND);
    wxMenuItem *item = mw->menu_bar->FindItem(id);
    const int before = QorinConfig::GetAutomapEnable();
    EXPECT_EQ(item->IsChecked(), before != 0);
    for (int i = 1; i <= 2; i++) {
        mw->toggle_automap_display();
        const int expected = (i % 2) ? !before : before;
        EXPECT_EQ(QorinConfig::GetAutomapEnable(), expected);
        EXPECT_EQ(item->IsChecked(), expected != 0);
    }
}

// Switches off every bar and pane this window has beside the text, so the
// text column has the window.
static void all_bars_off(vesk_mw *mw)
{
    mw->set_automap_display_enable(0);
    QorinConfig::SetDirectionButton(0);
    QorinConfig::SetHintButton(0);
    QorinConfig::SetFkeyButton(0);
    QorinConfig::SetStatusBar(0);
    QorinConfig::SetGroupStatus(0);
    QorinConfig::SetHpbarEnable(0);
    QorinConfig::SetExpDisplay(0);
    QorinConfig::SetEnemyHpbarEnable(0);
    QorinConfig::SetPopupDisplay(0);
}

// The text column fills the window above the input pane when every bar is off.
TEST_F(MainWindow, TextAndInputFillTheClientArea)
{
    all_bars_off(mw);
    mw->resize();
    const wxSize client = mw->GetClientSize();
    const int input_height = QorinConfig::GetInputHeight();
    EXPECT_EQ(mw->input_window->GetPosition(), wxPoint(0, client.y - input_height));
    EXPECT_EQ(mw->input_window->GetSize(), wxSize(client.x, input_height));
    EXPECT_EQ(mw->main_display->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(mw->main_display->GetSize(), wxSize(client.x, client.y - input_height));
}

// Panes hand the focus to the input line when the walk up their parents
// reaches the main window; a window floating on its parent keeps it; inside
// another top-level window the focus goes to the starting window's parent.
TEST_F(MainWindow, FocusPolicy)
{
    wxFrame *floating = new wxFrame(mw, wxID_ANY, "Morvane Map", wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    wxWindow *in_floating = new wxWindow(floating, wxID_ANY);
    wxFrame *popup = new wxFrame(mw, wxID_ANY, "popup");
    wxWindow *in_popup = new wxWindow(popup, wxID_ANY);
    wxFrame *other = new wxFrame(nullptr, wxID_ANY, "other");
    wxWindow *in_other = new wxWindow(other, wxID_ANY);
    wxWindow *deep_in_other = new wxWindow(in_other, wxID_ANY);

    const struct {
        const char *what;
        wxWindow *window;
        int result;
    } cases[] = {
        {"null", nullptr, 0},
        {"main window", mw, 1},
        {"main display", mw->main_display, 1},
        {"main display's text", mw->main_display->get_textctrl(), 1},
        {"floating frame", floating, 0},
        {"inside the floating frame", in_floating, 0},
        {"inside a frame owned by the main window", in_popup, 1},
        {"other top-level window", other, 0},
        {"inside another top-level window", in_other, 1},
        {"deep inside another top-level window", deep_in_other, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transfer_focus_main(c.window), c.result) << c.what;

    // The text panes reach the policy through their focus hook.
    EXPECT_EQ(vesk_ansi_display::pass_focus(mw->main_display), 1);
    EXPECT_EQ(vesk_ansi_display::pass_focus(in_floating), 0);

    delete floating;
    delete popup;
    delete other;
}

class MainLoop : public MainWindow {
protected:
    char saved_address[CONNECT_ADDRESS_SIZE];
    int saved_port = 0;
    wxTimer dummy;

    void SetUp() override
    {
        MainWindow::SetUp();
        strcpy(saved_address, connect_address);
        saved_port = connect_port;
        strcpy(connect_address, "127.0.0.1");
    }
    void TearDown() override
    {
        socket_close(global_socket_fd);
        strcpy(connect_address, saved_address);
        connect_port = saved_port;
        // A window the countdown destroyed is deleted by the fixture instead
        // of the (never running) idle handler.
        wxPendingDelete.DeleteObject(mw);
        MainWindow::TearDown();
    }
    void tick()
    {
        wxTimerEvent event(dummy);
        mw->OnTimer(event);
    }
};

// Nothing happens before the construction is finished; the first tick after
// it connects to the game server, which receives the hello line. A quit
// closes the window on the fourth tick; a second quit restarts the count.
TEST_F(MainLoop, FirstTickConnectsAndQuitClosesOnTheFourthTick)
{
    loopback_listener server;
    connect_port = server.port;

    mw_constructor_finished = 0;
    tick();
    EXPECT_EQ(global_socket_fd, -1);
    EXPECT_FALSE(server.accept_peer(50));
    mw_constructor_finished = 1;

    mw->main_display->clear_scrollback();
    tick();
    ASSERT_NE(global_socket_fd, -1);
    EXPECT_EQ(main_text(), "\nConnecting...\n");  // (the store drops the first line feed after a clear)
    ASSERT_TRUE(server.accept_peer(3000));
    std::string received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (received.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        tick();
        char buf[256];
        pollfd p{server.peer, POLLIN, 0};
        if (poll(&p, 1, 20) == 1) {
            ssize_t n = recv(server.peer, buf, sizeof buf, 0);
            if (n > 0)
                received.append(buf, (size_t)n);
        }
    }
    EXPECT_EQ(received.rfind("_qorin ", 0), 0u) << received;

    mw->system_shutdown_handler();
    for (int i = 0; i < 3; i++)
        tick();
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(mw));
    mw->system_shutdown_handler();
    for (int i = 0; i < 3; i++) {
        tick();
        EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(mw)) << i;
    }
    tick();
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(mw));
    EXPECT_EQ(mw_constructor_finished, 0);
}

// Size events before the construction is finished change nothing; later a
// new client size is remembered and the panes follow it.
TEST_F(MainLoop, SizeEventsWaitForTheConstruction)
{
    all_bars_off(mw);
    const wxSize before = mw->main_display->GetSize();
    mw_constructor_finished = 0;
    mw->SetClientSize(600, 400);
    wxSizeEvent event(mw->GetSize(), mw->GetId());
    mw->OnResize(event);
    EXPECT_EQ(mw->last_client_width, -1);
    EXPECT_EQ(mw->main_display->GetSize(), before);

    mw_constructor_finished = 1;
    QorinConfig::SetDirectionButton(0);
    QorinConfig::SetHintButton(0);
    QorinConfig::SetFkeyButton(0);
    mw->OnResize(event);
    const wxSize client = mw->GetClientSize();
    EXPECT_EQ(mw->last_client_width, client.x);
    EXPECT_EQ(mw->last_client_height, client.y);
    EXPECT_EQ(mw->main_display->GetSize().x, client.x);
    EXPECT_EQ(mw->input_window->GetPosition().y, client.y - QorinConfig::GetInputHeight());
}

// The pictures built at start-up have their documented sizes and keep the
// transparency of their PNG (a picture that failed to decode would be an
// opaque black stand-in).
TEST(StartUpImages, SizesAndTransparency)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);  // as the application's start-up does
    if (!morvane_logo_bitmap)
        construct_all_images();
    const struct {
        const char *what;
        vesk_bitmap *bitmap;
        int w, h;
    } cases[] = {
        {"logo", morvane_logo_bitmap, 192, 43}, {"lock", lock_bitmap, 21, 21},
        {"not wielding", icon_bitmaps[0], 17, 17}, {"asleep", icon_bitmaps[1], 17, 17},
        {"burning hands", icon_bitmaps[2], 17, 17}, {"shocking grasp", icon_bitmaps[3], 17, 17},
        {"sickening touch", icon_bitmaps[4], 17, 17},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.bitmap, nullptr) << c.what;
        EXPECT_EQ(c.bitmap->GetWidth(), c.w) << c.what;
        EXPECT_EQ(c.bitmap->GetHeight(), c.h) << c.what;
        wxImage image = c.bitmap->ConvertToImage();
        ASSERT_TRUE(image.HasAlpha()) << c.what;
        int transparent = 0, opaque = 0;
        for (int y = 0; y < c.h; y++) {
            for (int x = 0; x < c.w; x++) {
                const unsigned char a = image.GetAlpha(x, y);
                transparent += a == 0;
                opaque += a == 255;
            }
        }
        EXPECT_GT(transparent, 0) << c.what;
        EXPECT_GT(opaque, 0) << c.what;
    }
}

// A disconnect empties the vital bars and disables the direction pad, puts
// the title back and tells the player why and how to reconnect.
TEST_F(MainWindow, DisconnectResetsThePanesAndExplains)
{
    tag("login", "Tester");
    tag("hp", "10 20 30 40 50 60");
    tag("dirs", "on AB");
    ASSERT_EQ(mw->status_values.hp, 10);
    ASSERT_EQ(mw->direction_buttons_enabled, 1);
    const int repaints = mw->status_values.repaint_count;
    mw->main_display->clear_scrollback();

    mw->socket_disconnect("Disconnecting.");
    EXPECT_EQ(mw->logged_in, 0);
    EXPECT_EQ(mw->GetTitle(), "Morvane");
    EXPECT_EQ(mw->status_values.hp, -1);
    EXPECT_EQ(mw->status_values.hp_max, 1);
    EXPECT_EQ(mw->status_values.shown, 0);
    EXPECT_GT(mw->status_values.repaint_count, repaints);
    EXPECT_EQ(mw->direction_buttons_enabled, 0);
    EXPECT_EQ(main_text(), "\nDisconnecting.\n\nTo open another session, type 'connect'.\n"
                           "To exit this program, type 'exit' or 'quit'.\n\n");
}

TEST_F(MainWindow, DisconnectAtThePasswordPromptShowsTypingAgain)
{
    feed("Password: \xff\xfe\x01");  // IAC DONT ECHO
    ASSERT_TRUE(mw->input_window->get_line_edit()->echo_disabled());
    mw->socket_disconnect("Connection closed by foreign host.");
    EXPECT_FALSE(mw->input_window->get_line_edit()->echo_disabled());
}

// A half-typed password must not turn readable when echo comes back on, nor
// reach the history with the next Return; a line typed in the open keeps it.
TEST_F(MainWindow, DisconnectEmptiesAHalfTypedPasswordOnly)
{
    vesk_line_edit *edit = mw->input_window->get_line_edit();
    feed("Password: \xff\xfe\x01");
    ASSERT_TRUE(edit->echo_disabled());
    edit->WriteText("hunter2");
    ASSERT_EQ(edit->GetValue(), "hunter2");
    mw->socket_disconnect("Connection closed by foreign host.");
    EXPECT_FALSE(edit->echo_disabled());
    EXPECT_EQ(edit->GetValue(), "");

    edit->WriteText("look");
    mw->socket_disconnect("Disconnecting.");
    EXPECT_EQ(edit->GetValue(), "look");
}

}  // namespace

static std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A settings save that cannot write (the settings folder is a path through
// a plain file, or the disk is full) is told once in the text, not at every
// periodic save; once a save works again, the next failure is told again,
// and the files saved before stay as they were.
TEST_F(MainWindow, FailedSettingsSaveIsToldOnceUntilASaveWorks)
{
    const std::string blocker = root + "/blocker";
    std::ofstream(blocker) << "not a folder";
    const std::string good = root + "/settings";
    ASSERT_EQ(mkdir(good.c_str(), 0700), 0);
    const std::string told = "Error - unable to save your settings";
    auto count_told = [&] {
        const std::string text = main_text();
        int n = 0;
        for (size_t at = text.find(told); at != std::string::npos; at = text.find(told, at + 1))
            n++;
        return n;
    };
    auto use_folder = [](const std::string &dir) {
        free(global_config_directory_path);
        global_config_directory_path = strdup(dir.c_str());
    };

    use_folder(blocker + "/Morvane");
    mw->periodic_save();
    EXPECT_EQ(count_told(), 1);
    EXPECT_NE(main_text().find("The settings saved before are kept."), std::string::npos);
    mw->periodic_save();
    EXPECT_EQ(count_told(), 1);

    use_folder(good);
    mw->periodic_save();
    EXPECT_EQ(count_told(), 1);
    struct stat st;
    EXPECT_EQ(stat((good + "/morvane.cfg").c_str(), &st), 0);

    use_folder(blocker + "/Morvane");
    mw->periodic_save();
    EXPECT_EQ(count_told(), 2);

    // A full disk: every file stops at 64 bytes.
    use_folder(good);
    mw->periodic_save();
    const std::string before = read_text(good + "/morvane.cfg");
    struct rlimit saved, small;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    small = saved;
    small.rlim_cur = 64;
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    mw->periodic_save();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(count_told(), 3);
    EXPECT_EQ(read_text(good + "/morvane.cfg"), before);
}

// The frames the server's panes draw follow the chosen button theme: the
// automap's border its first colour, the group display's frame its second.
TEST_F(MainWindow, ThemedFramesFollowTheButtonTheme)
{
    tag("login", "Tester");
    for (int code : {0, 40, 70}) {
        QorinConfig::SetButtonTheme(code);
        mw->global_change_theme(0);
        vesk_bitmap map(203, 224), group(200, 60);
        mw->automap_display->repaint_dc(map);
        mw->group_display->repaint_dc(group);
        EXPECT_EQ(rgb_at(map, 0, 10), theme_color(0)) << "theme " << code;
        EXPECT_EQ(rgb_at(group, 0, 10), theme_color(1)) << "theme " << code;
    }
}
