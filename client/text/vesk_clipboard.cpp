/*
 * Copies a string to the primary selection, then to the clipboard, through wxWidgets.
 */
#include "vesk_clipboard.h"

#include <wx/clipbrd.h>
#include <wx/log.h>

void set_clipboard_data(const std::string &text)
{
    wxLogNull no_log;
    // The store's text is single-byte; bytes above 127 are Latin-1.
    wxString value(text.data(), wxConvISO8859_1, text.size());
    for (bool primary : {true, false}) {
        if (!wxTheClipboard->Open())
            continue;
        wxTheClipboard->UsePrimarySelection(primary);
        // The clipboard takes ownership of the data object, so each pass makes its own.
        wxTheClipboard->SetData(new wxTextDataObject(value));
        wxTheClipboard->Close();
    }
    wxTheClipboard->UsePrimarySelection(false);
}
