#ifndef MAIN_CHANNELS_H
#define MAIN_CHANNELS_H

// The main window's glue to the channel window and the popup manager: made
// with the other panes, placed by the layout, gone with the window.

class vesk_mw;
struct vesk_layout_result;

void create_channel_panes(vesk_mw *mw);
void place_channel_panes(vesk_mw *mw, const vesk_layout_result &out);
void destroy_channel_panes(vesk_mw *mw);

#endif
