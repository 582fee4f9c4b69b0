/*
 * Turns game text into queued lines and hands them out in limited batches. Bytes arrive through
 * text_written or add_raw and gather in the open line, which end_line moves to the queue at a line
 * feed. pending counts the characters of the queued lines, not of the open one, so whatever adds
 * to or takes from the queue has to adjust it. tick_batch paces the output on top of take_batch.
 */
#include "vesk_access_text.h"

namespace {

const unsigned char ESC = 27;

bool is_blank(char c) { return c == ' '; }

} // namespace

void vesk_access_text::set_prefix(const std::string &p)
{
    prefix = p;
}

void vesk_access_text::add_byte(unsigned char c)
{
    if (c == '\n') {
        end_line();
        return;
    }
    if (c == '\t')
        c = ' ';
    else if (c >= 128)
        c = '.';
    else if (c < 32 || c == 127)
        return;
    // An empty open line means none has begun; the prefix goes in with the first visible
    // character, so a line of blanks never gets one.
    if (open.empty()) {
        if (c == ' ')
            return;  // leading blanks say nothing
        open = prefix;
    }
    open += static_cast<char>(c);
}

// A run of printable ASCII goes in with one append (a flood is nearly all
// such runs); the bytes between runs byte by byte, as add_byte has them.
void vesk_access_text::text_written(const char *text, size_t length)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + length;
    while (p < end) {
        const unsigned char *q = p;
        while (q < end && *q >= 32 && *q < 127)
            q++;
        if (open.empty())
            while (p < q && *p == ' ')
                p++;  // leading blanks say nothing
        if (p < q) {
            if (open.empty())
                open = prefix;
            open.append(reinterpret_cast<const char *>(p), static_cast<size_t>(q - p));
        }
        if (q < end)
            add_byte(*q++);
        p = q;
    }
    trim_pending();
}

void vesk_access_text::add_raw(const char *data, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        // The state outlives the call, so an escape split between two pieces is still swallowed:
        // ESC "[31" now and "mHi" later leave "Hi".
        switch (raw_state) {
        case TEXT:
            if (c == ESC)
                raw_state = ESCAPE;
            else
                add_byte(c);
            break;
        case ESCAPE:
            raw_state = c == '[' ? ESCAPE_DIGITS : TEXT;
            break;
        case ESCAPE_DIGITS:
            if (c < '0' || c > '9')
                raw_state = TEXT;  // the final byte (or any non-digit) ends it
            break;
        }
    }
    trim_pending();
}

void vesk_access_text::add_block(const std::string &name, const std::string &text)
{
    end_line();
    std::string saved = prefix;
    prefix = name + ": ";
    bool any = false;
    for (char c : text) {
        // Byte by byte, to catch the moment the first line begins and has taken the prefix: "Map"
        // with "\nNorth\nSouth" queues "Map: North" and "South".
        add_raw(&c, 1);
        if (!open.empty() && !any) {
            any = true;
            prefix.clear();  // only the first line carries the name
        }
    }
    end_line();
    if (!any) {
        lines.push_back(name + ":");
        pending += name.size() + 1;
    }
    prefix = saved;
    trim_pending();
}

void vesk_access_text::end_line()
{
    while (!open.empty() && is_blank(open.back()))
        open.pop_back();
    if (open.empty() || open == prefix) {
        open.clear();
        return;
    }
    pending += open.size();
    lines.push_back(std::move(open));
    open.clear();
}

void vesk_access_text::trim_pending()
{
    // The newest line stays, however long it is.
    while (pending > pending_limit && lines.size() > 1) {
        pending -= lines.front().size();
        lines.pop_front();
        dropped++;
    }
}

std::string vesk_access_text::take_batch()
{
    if (lines.empty())
        end_line();
    std::string batch;
    while (!lines.empty()) {
        std::string &line = lines.front();
        // Also keeps the unsigned subtraction below from wrapping once the batch is 1000 long.
        if (!batch.empty() && batch.size() + 1 >= batch_limit)
            break;
        // Lines of 600, 300 and 200: the first two make 901 with the line feed, leaving room for
        // 98, so the third waits.
        const size_t room = batch.empty() ? size_t(batch_limit) : batch_limit - batch.size() - 1;
        if (line.size() <= room) {
            if (!batch.empty())
                batch += '\n';
            batch += line;
            pending -= line.size();
            lines.pop_front();
            if (lines.empty())
                end_line();  // the open line may join this batch
            continue;
        }
        if (!batch.empty())
            break;  // a long line starts a batch of its own
        // Longer than a whole batch: cut after the last blank that fits.
        size_t cut = line.rfind(' ', batch_limit);
        if (cut == std::string::npos || cut == 0)
            cut = batch_limit;
        // For 1500 characters with the last fitting blank at index 990, 990 go out, the blank is
        // skipped and 509 stay queued.
        batch.assign(line, 0, cut);
        while (!batch.empty() && is_blank(batch.back()))
            batch.pop_back();
        size_t rest = cut;
        while (rest < line.size() && is_blank(line[rest]))
            rest++;
        pending -= rest;
        line.erase(0, rest);
        if (line.empty()) {
            lines.pop_front();
        }
        break;
    }
    return batch;
}

std::string vesk_access_text::tick_batch()
{
    if (hold > 0) {
        hold--;
        return std::string();
    }
    std::string batch = take_batch();
    // With hold at 12, the next 12 calls return nothing and the 13th takes a batch.
    if (!lines.empty())
        hold = backlog_hold_ticks;
    return batch;
}

void vesk_access_text::clear()
{
    // The pause goes too, so new text is not delayed; the prefix and the dropped count stay.
    hold = 0;
    lines.clear();
    pending = 0;
    open.clear();
    raw_state = TEXT;
}

std::string access_render_list_text(const vesk_render_list *list)
{
    std::string text;
    for (const vesk_render_list *run = list; run; run = run->next)
        text.append(run->text, static_cast<size_t>(run->length));
    return text;
}
