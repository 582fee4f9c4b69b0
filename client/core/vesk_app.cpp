// The application object: start-up of the process and its one main window.

#include "vesk_app.h"

#include <cstdio>

#include <wx/display.h>
#include <wx/log.h>

#include "images.h"
#include "main.h"
#include "qorinconfig.h"
#include "random.h"
#include "socket.h"
#include "vesk_font.h"
#include "vesk_theme.h"

// Whether the next idle pass must visit every window (see ProcessIdle).
static bool windows_idle_due = true;

void vesk_app_windows_touched() { windows_idle_due = true; }

int global_display_xsize = 640;
int global_display_ysize = 480;

// A failed toolkit assertion must never open a modal dialog in front of the
// player (or hang a test run): it is reported on stderr and play goes on.
static void client_assert_handler(const wxString &file, int line, const wxString &func, const wxString &cond,
                                  const wxString &msg)
{
    fprintf(stderr, "morvane: internal check failed at %s:%d in %s: %s %s\n", (const char *)file.utf8_str(),
            line, (const char *)func.utf8_str(), (const char *)cond.utf8_str(), (const char *)msg.utf8_str());
}

// Every event but the main loop's tick (and the idle event itself) may leave
// work for the windows' idle handling: deferred shows, focus, cursors.
int vesk_app::FilterEvent(wxEvent &event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_IDLE && !(type == wxEVT_TIMER && event.GetId() == VESK_TIMER_MAIN))
        windows_idle_due = true;
    return Event_Skip;
}

// The toolkit runs an idle pass after every timer callback: the application's
// part (pending events, objects to delete, log output) always, and a walk
// over every window of the client (some hundred) that only matters after
// something happened. A 20 ms tick that changed nothing skips the walk; any
// other event or a busy tick brings it back for the next pass.
bool vesk_app::ProcessIdle()
{
    if (!windows_idle_due)
        return wxAppConsole::ProcessIdle();
    windows_idle_due = false;
    const bool more = wxApp::ProcessIdle();
    if (more)
        windows_idle_due = true;
    return more;
}

bool vesk_app::OnInit()
{
    wxSetAssertHandler(client_assert_handler);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The toolkit goes idle after every 20 ms tick and would then send an idle
    // and an update-UI event to each of the client's windows (some hundred
    // panes and buttons, each event searched through the window's handlers),
    // the largest share of an idle client's time. No window of the client
    // handles either event: only windows that ask for them get them.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);

    xrand_initialize();
    wxImage::AddHandler(new wxPNGHandler);
    construct_all_images();
    create_global_fonts();
    load_system_config();
    initialize_themes();
    reset_theme(QorinConfig::GetButtonTheme(), QorinConfig::GetBackgroundColor());
    socket_configure_from_environment();
    web_configure_from_environment();

    frame = new vesk_mw("Morvane", wxDefaultPosition, wxSize(984, 728));
    frame->Show(true);

    int display_index = wxDisplay::GetFromWindow(frame);
    wxDisplay display(display_index == wxNOT_FOUND ? 0u : (unsigned)display_index);
    wxRect area = display.GetClientArea();
    global_display_xsize = area.width > 0 ? area.width : 640;
    global_display_ysize = area.height > 0 ? area.height : 480;
    return true;
}
