// Saving the main display's log: the File menu's "&Save Logfile".

#include "main.h"

#include <wx/filedlg.h>

#include "vesk_log_writer.h"
#include "vesk_main_window.h"

// The save dialog; its second file type saves plain text, every other choice
// HTML.
void vesk_mw::save_logfile()
{
    wxFileDialog dialog(this, "Save Logfile", "", "", "Save as HTML|*.html|Save as Plain Text|*.txt",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = dialog.GetPath();
    wxCharBuffer name = path.fn_str();
    save_logfile_to(name.data(), dialog.GetFilterIndex() == 1);
}

// The messages go through display_write in the colour current at that moment
// and become part of the next log themselves.
void vesk_mw::save_logfile_to(const char *path, bool plain_text)
{
    if (!path || !*path) {
        display_write("\n\nError - unable to open file, no name specified?");
    } else {
        vesk_log_result result = vesk_save_log_file(path, [&](FILE *file) {
            if (plain_text)
                main_display->render_text_to_file(file);
            else
                main_display->render_html_to_file(file);
        });
        display_write(vesk_log_message(path, plain_text, result).c_str());
    }
    main_display->refresh_text();
}
