#ifndef VESK_LOG_WRITER_H
#define VESK_LOG_WRITER_H

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "vesk_ansi_parser.h"

// Log files: what a display has shown since its last clear, from its render
// list (the text as it arrived, independent of the window width).
//
// Plain text: the runs' texts one after the other, byte for byte.
//
// HTML: a page with one style rule per colour class and one
// <span class="CLASS">...</span> per run inside <pre><tt>; "<", ">" and "&"
// are escaped, every other byte (line feeds included) is written as it is.
// The class is the run's colour with a "b" (bold) or "d" (dim) in front:
// white (default colour and 37), red 31, green 32, yellow 33, blue 34,
// purple 35, cyan 36; any other colour code gets "bogus", which has no rule.
// The colours are those of the default palette, whichever the player chose.

// The class of a run from its colour code (0 or 0x31..0x37) and attribute.
const char *vesk_log_class(int code, int attribute);

// Both write the whole list to an open file; write errors are left in the
// file's error flag (ferror) for the caller. `now` is the save time shown in
// the page's title (local time, ctime form).
void vesk_write_log_html(FILE *file, const vesk_render_list *runs, time_t now);
void vesk_write_log_text(FILE *file, const vesk_render_list *runs);

// Saving a log safely: the text is written to a new file beside `path` and
// renamed onto it only once it was written, flushed and closed without error,
// so a failed save (disk full, no permission) never leaves a cut or empty
// file in place of an older log, and is reported instead of claimed.
enum vesk_log_status {
    LOG_SAVED,
    LOG_OPEN_FAILED,  // no file could be made there (or the file may not be written)
    LOG_WRITE_FAILED, // writing, flushing or renaming failed; nothing was changed
};
struct vesk_log_result {
    vesk_log_status status;
    int error; // errno of the failure, 0 when saved
};
vesk_log_result vesk_save_log_file(const char *path, const std::function<void(FILE *)> &write);

// The message shown after a save, as the player reads it on the main display.
std::string vesk_log_message(const char *path, bool plain_text, const vesk_log_result &result);

#endif
