#ifndef VESK_CLIPBOARD_H
#define VESK_CLIPBOARD_H

#include <string>

// Puts text on the system clipboard as plain text. On X11 it goes to both
// the primary selection (middle-click paste) and the clipboard (the paste key
// of the input line and of other programs), so a selection in a display can
// be pasted either way. A busy or missing clipboard shows no message.
void set_clipboard_data(const std::string &text);

#endif
