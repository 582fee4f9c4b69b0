/*
 * Builds the two log-off warnings and turns their buttons into command lines or a shutdown
 * request. The base class lays out the text and three buttons and keeps the send callback, while
 * each derived class binds the OK and NO buttons in its event table. Logoff sends a fixed series
 * of lines without waiting for the game's answers. Every handler ends by hiding the dialog, not
 * destroying it, so the same object can be shown again.
 */
#include "dialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

const char *const quit_dialog_text =
    "You are currently connected to the game.\n\nIf possible, you should 'recall' and 'quit'\n"
    "to log off your character before quitting.\nOtherwise, your character may be stranded in\n"
    "the game world without you controlling it.\n\nTo try to log off the game, click the 'Logoff' "
    "button.\nIf you really want to quit anyway, click 'Exit Program'.";

const char *const disconnect_dialog_text =
    "You are currently connected to the game.\n\nIf possible, you should 'recall' and 'quit'\n"
    "to log off your character instead of disconnecting.\nOtherwise, your character may be stranded "
    "in\nthe game world without you controlling it.\n\nTo try to log off the game, click the 'Logoff' "
    "button.\nIf you really just want to disconnect, click 'Disconnect'.";

logoff_dialog::logoff_dialog(wxWindow *parent, const wxString &title, const char *text,
                             const wxString &negative_label, send_line send_fn)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      send(std::move(send_fn))
{
    // Nothing here is deleted by hand: the dialog owns its child windows, and the outer sizer owns
    // the button row added to it.
    wxBoxSizer *column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
                0, wxALIGN_CENTER | wxALL, 10);
    wxStdDialogButtonSizer *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, "&Logoff"));
    buttons->AddButton(new wxButton(this, wxID_NO, negative_label));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "&Cancel"));
    // Realize arranges the buttons in the platform's usual order, whatever the order they were
    // added in, so it has to follow the last AddButton.
    buttons->Realize();
    column->Add(buttons, 0, wxALIGN_CENTER, 0);
    // The spacer leaves a gap under the button row, which is added without a border.
    column->Add(12, 12);
    SetSizerAndFit(column);
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(quit_dialog, logoff_dialog)
    EVT_BUTTON(wxID_OK, quit_dialog::logoff_handler)
    EVT_BUTTON(wxID_NO, quit_dialog::exit_handler)
wxEND_EVENT_TABLE()

quit_dialog::quit_dialog(wxWindow *parent, send_line send_fn, std::function<void()> shutdown_fn)
    : logoff_dialog(parent, "Logoff Warning", quit_dialog_text, "&Exit Program", std::move(send_fn)),
      shutdown(std::move(shutdown_fn))
{
}

// The game logs a character off with "recall" and "quit"; "-f" forces the
// quit where the game would ask again. The empty line ends whatever the
// player left half-typed at a game prompt.
void quit_dialog::logoff_handler(wxCommandEvent &)
{
    // Sent with echo 0, these lines skip alias expansion, so a player's alias called "recall" or
    // "quit" cannot replace them.
    static const char *const lines[] = {"", "recall", "quit -f", "recall", "quit -f"};
    for (const char *line : lines)
        send(line, 0);
    Hide();
}

void quit_dialog::exit_handler(wxCommandEvent &)
{
    // The main window's callback only starts the shutdown countdown, so the dialog still exists
    // when Hide runs.
    shutdown();
    Hide();
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(disconnect_dialog, logoff_dialog)
    EVT_BUTTON(wxID_OK, disconnect_dialog::logoff_handler)
    EVT_BUTTON(wxID_NO, disconnect_dialog::disconnect_handler)
wxEND_EVENT_TABLE()

disconnect_dialog::disconnect_dialog(wxWindow *parent, send_line send_fn)
    : logoff_dialog(parent, "Disconnect Warning", disconnect_dialog_text, "&Disconnect", std::move(send_fn))
{
}

// Only the final "quit" is echoed, so the player sees the log-off asked for.
void disconnect_dialog::logoff_handler(wxCommandEvent &)
{
    static const char *const lines[] = {"", "recall", "quit", "recall"};
    for (const char *line : lines)
        send(line, 0);
    // With echo 1 this line is also offered to alias expansion, unlike the four before it.
    send("quit", 1);
    Hide();
}

void disconnect_dialog::disconnect_handler(wxCommandEvent &)
{
    // The command ends in socket_disconnect, which hides both warnings itself.
    send("//disconnect", 0);
    Hide();
}
