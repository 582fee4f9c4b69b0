#ifndef DIALOGS_H
#define DIALOGS_H

// The two warnings shown while a character is logged in: before the client
// quits (quit_dialog, "Logoff Warning") and before it disconnects
// (disconnect_dialog, "Disconnect Warning"). Both are created hidden with the
// main window and shown without being modal, so the game's answers keep
// arriving while one is open. Each offers to log the character off first.
//
// Buttons: "&Logoff" (wxID_OK, 5100), the dialog's own choice (wxID_NO,
// 5104: "&Exit Program" or "&Disconnect") and "&Cancel" (wxID_CANCEL, 5101).
// Cancel and the close box only hide the dialog.

#include <functional>

#include <wx/dialog.h>

class logoff_dialog : public wxDialog {
public:
    // Sends one line the way the command path does (echo 1: shown in the
    // main display when local echo is on).
    using send_line = std::function<void(const char *line, int echo)>;

protected:
    logoff_dialog(wxWindow *parent, const wxString &title, const char *text, const wxString &negative_label,
                  send_line send);

    send_line send;
};

class quit_dialog : public logoff_dialog {
public:
    quit_dialog(wxWindow *parent, send_line send, std::function<void()> shutdown);

private:
    void logoff_handler(wxCommandEvent &event);
    void exit_handler(wxCommandEvent &event);

    std::function<void()> shutdown;
    wxDECLARE_EVENT_TABLE();
};

class disconnect_dialog : public logoff_dialog {
public:
    disconnect_dialog(wxWindow *parent, send_line send);

private:
    void logoff_handler(wxCommandEvent &event);
    void disconnect_handler(wxCommandEvent &event);

    wxDECLARE_EVENT_TABLE();
};

extern const char *const quit_dialog_text;
extern const char *const disconnect_dialog_text;

#endif
