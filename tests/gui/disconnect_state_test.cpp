// What a disconnect does to the state that routes the server's text: an
// "append", "divert" or "chdiv" of the old connection ends with it, so the
// next connection's text lands in the main display. (The popup displays an
// output target can point into are destroyed by the disconnect.)
#include <gtest/gtest.h>

#include <string>

#include <wx/app.h>

#include "dialogs.h"
#include "socket.h"
#include "vesk_channel_window.h"

#include "main_window_fixture.h"

namespace {

class DisconnectState : public main_window_fixture {};

TEST_F(DisconnectState, DiversionsEndAndTheNextTextLandsInTheMainDisplay)
{
    struct row {
        const char *name;
        const char *tags;  // what the old connection left running
    } rows[] = {
        {"append", ";swindow_create;who\nWho is online\n40 10\nwho\n;ewindow_create;;sappend;who;eappend;"},
        {"divert", ";swindow_create;who\nWho is online\n40 10\nwho\n;ewindow_create;;sdivert;who;edivert;"},
        {"chdiv", ";schdiv;gossip;echdiv;"},
        {"all_three", ";swindow_create;who\nWho is online\n40 10\nwho\n;ewindow_create;;sdivert;who;edivert;"
                      ";schdiv;gossip;echdiv;"},
    };
    // Channel window on, "Duplicate" off: diverted channel text is shown in
    // the channel window only.
    QorinConfig::SetChannelWindow(1);
    QorinConfig::SetChannelDupe(0);
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        tag("login", "Tester");
        feed(r.tags);
        feed("old connection's text\n");
        mw->socket_disconnect(SOCKET_MSG_CLOSED);
        // The popup windows go at the next idle time, as they would in the
        // running program.
        wxTheApp->ProcessIdle();
        EXPECT_EQ(mw->output_target, mw->main_display);
        EXPECT_EQ(mw->channel_diverted, 0);

        mw->main_display->clear_scrollback();
        feed("By what name are you known?\n");
        EXPECT_EQ(main_text(), "By what name are you known?\n");
    }
}

TEST_F(DisconnectState, ADisconnectHidesBothWarnings)
{
    tag("login", "Tester");
    mw->quit_warning->Show();
    mw->disconnect_warning->Show();
    mw->socket_disconnect(SOCKET_MSG_CLOSED);
    EXPECT_FALSE(mw->quit_warning->IsShown());
    EXPECT_FALSE(mw->disconnect_warning->IsShown());
}

}  // namespace
