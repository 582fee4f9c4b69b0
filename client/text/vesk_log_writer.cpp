/*
 * Writes a display's runs as an HTML page or as plain text and puts the result on disk. The two
 * write functions collect output in a block_writer, whose destructor hands the last bytes to the
 * stdio file before they return. vesk_save_log_file opens a temporary file, calls the given
 * function with it and then checks the stream for errors, since the writers report none
 * themselves. Its result is what vesk_log_message turns into text for the player.
 */
#include "vesk_log_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Output in blocks: a log of a long session has millions of runs, and one
// call into stdio per piece of a run costs more than the escaping itself.
class block_writer {
public:
    explicit block_writer(FILE *f) : file(f) {}
    ~block_writer() { flush(); }
    void put(const char *text, size_t length)
    {
        // used never exceeds the block size, so the subtraction cannot wrap. With 65530 bytes
        // used, a text of 10 does not fit in the last 6, so the block goes out first. A text
        // larger than the whole block is written directly after that flush, which keeps the order.
        if (length > sizeof block - used) {
            flush();
            if (length > sizeof block) {
                fwrite(text, 1, length, file);
                return;
            }
        }
        memcpy(block + used, text, length);
        used += length;
    }
    void put(const char *text) { put(text, strlen(text)); }
    void flush()
    {
        if (used)
            fwrite(block, 1, used, file);
        used = 0;
    }

private:
    FILE *file;
    char block[65536];
    size_t used = 0;
};

// Bytes the page needs escaped: < > &.
struct escape_table {
    bool special[256];
    constexpr escape_table() : special()
    {
        special[static_cast<unsigned char>('<')] = true;
        special[static_cast<unsigned char>('>')] = true;
        special[static_cast<unsigned char>('&')] = true;
    }
};
constexpr escape_table escapes;

void put_escaped(block_writer &out, const char *text, size_t length)
{
    // from marks the first byte not written yet. Stretches without special bytes go out in one
    // piece: a&b is put as a, the entity, then b.
    size_t from = 0;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!escapes.special[c])
            continue;
        out.put(text + from, i - from);
        out.put(c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&amp;");
        from = i + 1;
    }
    out.put(text + from, length - from);
}

// The classes with a style rule, in the order of the rules and of the default
// palette's slots 0..20.
const char *const styled_classes[21] = {
    "dwhite", "white", "bwhite", "dred",  "red",  "bred",  "dyellow", "yellow", "byellow", "dgreen", "green",
    "bgreen", "dcyan", "cyan",   "bcyan", "dblue", "blue", "bblue",   "dpurple", "purple", "bpurple",
};

} // namespace

const char *vesk_log_class(int code, int attribute)
{
    // Per colour: bold, dim, otherwise.
    static const char *const names[7][3] = {
        {"bred", "dred", "red"},       {"bgreen", "dgreen", "green"}, {"byellow", "dyellow", "yellow"},
        {"bblue", "dblue", "blue"},    {"bpurple", "dpurple", "purple"}, {"bcyan", "dcyan", "cyan"},
        {"bwhite", "dwhite", "white"},
    };
    int row;
    if (code == 0)
        row = 6;
    else if (code >= 0x31 && code <= 0x37)
        row = code - 0x31;
    else
        return "bogus";
    // Bold 0x31 gives row 0, column 0: bred. Blink and reverse fall into the last column, and code
    // 0 shares the white row with 0x37.
    int column = (attribute == ANSI_BOLD) ? 0 : (attribute == ANSI_DIM) ? 1 : 2;
    return names[row][column];
}

void vesk_write_log_html(FILE *file, const vesk_render_list *runs, time_t now)
{
    block_writer out(file);
    out.put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n");
    char when[64];
    if (!ctime_r(&now, when))
        strcpy(when, "\n");
    out.put("<html>\n<head>\n<title>Morvane Logfile - ");
    out.put(when); // ends with its own line feed
    out.put("</title>\n");
    out.put("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\n");
    out.put("<style type=\"text/css\">\n");
    out.put("body     {background-color:#000000}\n");
    // Slots 21 to 23 need no rule: they are the default colour, which vesk_log_class maps to the
    // white classes.
    for (int i = 0; i < 21; i++) {
        // CSS colours need their "#"; the class names line up the braces in
        // column 10.
        char rule[64];
        char selector[16];
        snprintf(selector, sizeof selector, ".%s", styled_classes[i]);
        snprintf(rule, sizeof rule, "%-9s{color:#%06x}\n", selector, ansi_color_default[i]);
        out.put(rule);
    }
    out.put("</style>\n");
    out.put("</head>\n");
    out.put("<body><pre><tt>\n");
    for (const vesk_render_list *run = runs; run; run = run->next) {
        out.put("<span class=\"");
        out.put(vesk_log_class(run->code, run->attribute));
        out.put("\">");
        put_escaped(out, run->text, static_cast<size_t>(run->length));
        out.put("</span>");
    }
    out.put("\n</tt></pre></body>\n</html>\n");
}

void vesk_write_log_text(FILE *file, const vesk_render_list *runs)
{
    block_writer out(file);
    for (const vesk_render_list *run = runs; run; run = run->next)
        out.put(run->text, static_cast<size_t>(run->length));
}

vesk_log_result vesk_save_log_file(const char *path, const std::function<void(FILE *)> &write)
{
    if (!path || !*path)
        return {LOG_OPEN_FAILED, ENOENT};

    // An existing file the player may not write stays as it is, as it would
    // if it were opened for writing; one that may be written keeps its mode.
    struct stat existing;
    bool exists = stat(path, &existing) == 0;
    // rename needs write permission on the directory, not on the file, so without this check a
    // read-only log would be replaced.
    if (exists && (S_ISDIR(existing.st_mode) || access(path, W_OK) != 0))
        return {LOG_OPEN_FAILED, S_ISDIR(existing.st_mode) ? EISDIR : EACCES};

    std::string temp;
    int fd = -1;
    // O_EXCL makes open fail on a name already in use, and the next number is tried, up to 100
    // names in all. Any other error ends the loop.
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        temp = std::string(path) + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return {LOG_OPEN_FAILED, errno};
    // The new file got its mode from 0666 and the umask, and rename would pass that mode on to the
    // log.
    if (exists)
        fchmod(fd, existing.st_mode & 07777);

    FILE *file = fdopen(fd, "wb");
    if (!file) {
        // Saved first, since close and unlink can change errno. The descriptor is closed by hand
        // only here; once fdopen succeeds, fclose does it.
        int error = errno;
        close(fd);
        unlink(temp.c_str());
        return {LOG_OPEN_FAILED, error};
    }
    write(file);
    int error = 0;
    // EIO stands in when errno is 0, so that a failed write is not taken for success by the checks
    // that follow.
    if (fflush(file) != 0 || ferror(file))
        error = errno ? errno : EIO;
    // Space on disk is often taken only when the data goes out.
    if (!error && fsync(fd) != 0)
        error = errno;
    // fclose stands first in the condition because it must run after an error as well; its own
    // error counts only if there was none before.
    if (fclose(file) != 0 && !error)
        error = errno;
    if (!error && rename(temp.c_str(), path) != 0)
        error = errno;
    if (error) {
        unlink(temp.c_str());
        return {LOG_WRITE_FAILED, error};
    }
    return {LOG_SAVED, 0};
}

std::string vesk_log_message(const char *path, bool plain_text, const vesk_log_result &result)
{
    std::string p = path ? path : "";
    switch (result.status) {
    case LOG_SAVED:
        return std::string(plain_text ? "\n\nPlain text log saved to file '" : "\n\nHTML log saved to file '") + p +
               "'.\n\n";
    case LOG_OPEN_FAILED:
        return "\n\nError - unable to open file '" + p + "'.\nLogfile was not saved!\n\n";
    case LOG_WRITE_FAILED:
    default:
        // Of the two failures, only this one shows the system's reason.
        return "\n\nError - unable to write file '" + p + "' (" + strerror(result.error) +
               ").\nLogfile was not saved!\n\n";
    }
}
