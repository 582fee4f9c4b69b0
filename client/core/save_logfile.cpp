// "&Save Logfile" in this build: no log saver is built in, and the player is
// told so instead of being left with an item that does nothing.

#include "main.h"

void vesk_mw::save_logfile()
{
    display_set_default_colors();
    display_write("\nSorry, saving the scrollback as a log file is not available in this build.\n");
}
