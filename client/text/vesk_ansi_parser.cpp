/*
 * Turns a byte stream with ANSI escapes into text and colour changes. display_socket_data decodes
 * bytes into small blocks for write_text, which feeds the render list, the store, the tap and the
 * line hook in that order. Escape codes set attribute and color_code, and process_ansi_color looks
 * that pair up in the current palette. A run is collected in open_text and becomes a list entry
 * when text in another colour arrives or rerender_flush is called. While suspended is set, the
 * store outputs are skipped but the render list keeps growing.
 */
#include "vesk_ansi_parser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Slots: for white, red, yellow, green, cyan, blue, purple, default: dim,
// normal, bright.
const int ansi_color_default[24] = {
    0x606060, 0xA0A0A0, 0xFFFFFF, 0x550000, 0xAA0000, 0xFF5555, 0x774000, 0xAA8800,
    0xFFFF55, 0x005500, 0x00AA00, 0x55FF55, 0x008060, 0x0080AA, 0x40FFFF, 0x000088,
    0x0000CC, 0x5050FF, 0x550088, 0xAA00CC, 0xFF40FF, 0x606060, 0xA0A0A0, 0xFFFFFF,
};
const int ansi_color_zmud[24] = {
    0x404040, 0x808080, 0xFFFFFF, 0x400000, 0x800000, 0xFF0000, 0x404000, 0x808000,
    0xFFFF00, 0x008000, 0x00B300, 0x00FF00, 0x004040, 0x008080, 0x00FFFF, 0x000040,
    0x000080, 0x0000FF, 0x400040, 0x800080, 0xFF00FF, 0x404040, 0x808080, 0xFFFFFF,
};
// Normal white is brighter than bright white here: that is this palette.
const int ansi_color_gmud[24] = {
    0x404040, 0xFFFFFF, 0x808080, 0x400000, 0x800000, 0xFF0000, 0x404000, 0x808000,
    0xFFFF00, 0x008000, 0x00B300, 0x00FF00, 0x004040, 0x008080, 0x00FFFF, 0x000040,
    0x000080, 0x0000FF, 0x400040, 0x800080, 0xFF00FF, 0x404040, 0xFFFFFF, 0x808080,
};
const int ansi_color_bright[24] = {
    0x404040, 0xCCCCCC, 0xFFFFFF, 0x800000, 0xCC0000, 0xFF8080, 0x808000, 0xCCCC00,
    0xFFFF80, 0x008000, 0x00CC00, 0x80FF80, 0x008080, 0x00CCCC, 0x80FFFF, 0x000080,
    0x0000CC, 0x8080FF, 0x800080, 0xCC00CC, 0xFF80FF, 0x404040, 0xCCCCCC, 0xFFFFFF,
};

const int *ansi_palette = ansi_color_default;

const int *ansi_palette_for_setting(int setting)
{
    switch (setting) {
    case 1:
        return ansi_color_bright;
    case 2:
        return ansi_color_zmud;
    case 3:
        return ansi_color_gmud;
    default:
        return ansi_color_default;
    }
}

namespace {

const int ESC = 27;
// Decoded text is handed on in blocks of at most this many bytes.
const int decode_block = 256;

// What a byte of text shows as: itself for tab and 28..126, "." for 128..255;
// 0 for line feed, escape and the bytes that are dropped.
struct text_byte_table {
    char shown[256];
    constexpr text_byte_table() : shown()
    {
        for (int c = 0; c < 256; c++)
            shown[c] = (c == '\t' || (c >= 28 && c <= 126)) ? static_cast<char>(c) : c >= 128 ? '.' : 0;
    }
    char operator[](unsigned char c) const { return shown[c]; }
};
constexpr text_byte_table text_byte;

vesk_color color_from_rgb(int rgb)
{
    return vesk_color((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

} // namespace

// ---------------------------------------------------------------------------
// Render list entries

vesk_render_list *vesk_render_list::make(vesk_text_arena &arena, const char *text, size_t length,
                                         const vesk_color &color, int attribute, int code)
{
    // Record and text share one allocation: the header up to text, then length bytes and the NUL,
    // so the text abc takes four bytes after the header.
    void *memory = arena.allocate(offsetof(vesk_render_list, text) + length + 1, alignof(vesk_render_list));
    vesk_render_list *entry = static_cast<vesk_render_list *>(memory);
    entry->next = nullptr;
    entry->color = color;
    entry->attribute = static_cast<uint8_t>(attribute);
    entry->code = static_cast<uint8_t>(code);
    entry->length = static_cast<int>(length);
    memcpy(entry->text, text, length);
    entry->text[length] = 0;
    return entry;
}

// ---------------------------------------------------------------------------
// vesk_ansi_parser

bool vesk_ansi_parser::trigger_disable = false;

vesk_ansi_parser::vesk_ansi_parser() {}

vesk_ansi_parser::~vesk_ansi_parser()
{
    clear_render_list();
}

void vesk_ansi_parser::clear_render_list()
{
    // The arena reset drops the records, so head and tail must be set back with it. Text still in
    // open_text is not touched.
    render_arena.reset();
    render_head = nullptr;
    render_tail = &render_head;
}

int vesk_ansi_parser::render_list_entries() const
{
    int n = 0;
    for (const vesk_render_list *e = render_head; e; e = e->next)
        n++;
    return n;
}

void vesk_ansi_parser::flush_decoded(char *buf, int &n)
{
    if (n == 0)
        return;
    buf[n] = 0;
    write_text(buf, static_cast<size_t>(n));
    n = 0;
}

void vesk_ansi_parser::display_socket_data(const char *data, int len)
{
    if (!data || len <= 0)
        return;
    changed = true;
    char buf[decode_block + 1];
    int n = 0;
    int i = 0;
    while (i < len) {
        if (mode == MODE_ESCAPE) {
            unsigned char c = static_cast<unsigned char>(data[i++]);
            if (!bracket) {
                if (c == '[') {
                    bracket = true;
                } else {
                    // Back to text mode first: ESC c writes line feeds, and those can run the line
                    // hook before the call returns.
                    mode = MODE_TEXT;
                    process_ansi_code(c);
                }
            } else if (c >= '0' && c <= '9') {
                // Each digit is packed as one hex digit: for 31, 0 * 16 + 3 = 3, then 3 * 16 + 1 =
                // 0x31. process_ansi_code matches parameters in this form.
                accumulator = accumulator * 16 + (c - '0');
            } else {
                mode = MODE_TEXT;
                process_ansi_code(accumulator, c);
            }
            continue;
        }
        // Text: shown bytes go straight into the block.
        while (i < len) {
            char shown = text_byte[static_cast<unsigned char>(data[i])];
            if (!shown)
                break;
            buf[n++] = shown;
            i++;
            if (n >= decode_block)
                flush_decoded(buf, n);
        }
        if (i >= len)
            break;
        unsigned char c = static_cast<unsigned char>(data[i++]);
        if (c == ESC) {
            // Text ahead of the escape goes out now, while the old colour is still in force.
            flush_decoded(buf, n);
            mode = MODE_ESCAPE;
            bracket = false;
            accumulator = 0;
        } else if (c == '\n') {
            // There is room: the loop above flushes at decode_block, so n is at most 255 here, and
            // buf has one more byte for the NUL.
            buf[n++] = '\n';
            flush_decoded(buf, n);
        }
        // Anything else is dropped: 0..8, 11..26 (carriage return among
        // them), 127.
    }
    flush_decoded(buf, n);
}

void vesk_ansi_parser::process_ansi_code(int byte)
{
    if (byte != 'c')
        return;
    reset_colors();
    // 24 visible lines give 49 feeds. They pass through write, so they enter the render list as
    // well and can end a pending line for the hook.
    int count = 2 * visible_lines() + 1;
    count = std::max(1, std::min(count, 100000));
    std::string feeds(static_cast<size_t>(count), '\n');
    write(feeds.c_str());
}

void vesk_ansi_parser::process_ansi_code(uint32_t parameter, int final_byte)
{
    if (final_byte != 'm')
        return;
    switch (parameter) {
    case 0x0:
    case 0x22:
        attribute = ANSI_NORMAL;
        color_code = 0;
        break;
    case 0x1:
        attribute = ANSI_BOLD;
        break;
    case 0x2:
        attribute = ANSI_DIM;
        break;
    case 0x5:
        attribute = ANSI_BLINK;
        break;
    case 0x7:
        attribute = ANSI_REVERSE;
        break;
    case 0x31:
    case 0x32:
    case 0x33:
    case 0x34:
    case 0x35:
    case 0x36:
    case 0x37:
        // Only the colour changes; the attribute stays, so ESC[1m followed by ESC[31m gives bold
        // red.
        color_code = static_cast<int>(parameter);
        break;
    default:
        break;
    }
    process_ansi_color();
}

void vesk_ansi_parser::process_ansi_color()
{
    int group;
    switch (color_code) {
    case 0:
        group = 21;
        break;
    case 0x31:
        group = 3;
        break;
    case 0x32:
        group = 9;
        break;
    case 0x33:
        group = 6;
        break;
    case 0x34:
        group = 15;
        break;
    case 0x35:
        group = 18;
        break;
    case 0x36:
        group = 12;
        break;
    case 0x37:
        group = 0;
        break;
    default:
        return;
    }
    // Each group holds dim, normal and bright in that order. Bold red is 3 + 2 = slot 5, normal
    // green 9 + 1 = slot 10; blink and reverse take the normal shade.
    int slot = group + (attribute == ANSI_BOLD ? 2 : attribute == ANSI_DIM ? 0 : 1);
    if (attribute == last_attribute && color_code == last_code)
        return;
    vesk_color rgb = color_from_rgb(ansi_palette[slot]);
    // Recorded even while suspended, and the last pair is updated too. Repeating the same code
    // after the suspension therefore does not reach the store; resync_colors does.
    rerender_save_color(rgb, attribute, color_code);
    if (!suspended)
        set_color_direct(rgb, attribute);
    last_attribute = attribute;
    last_code = color_code;
}

// The attribute goes first because an attribute code of 0 also resets the colour. Both arguments
// use the packed form, such as 1 and 0x31.
void vesk_ansi_parser::set_color(int attribute_code, int code)
{
    process_ansi_code(static_cast<uint32_t>(attribute_code), 'm');
    process_ansi_code(static_cast<uint32_t>(code), 'm');
}

// Through yellow to white: the change is applied even if white was the last
// applied pair.
void vesk_ansi_parser::reset_colors()
{
    attribute = ANSI_NORMAL;
    color_code = 0x33;
    process_ansi_color();
    color_code = 0x37;
    process_ansi_color();
}

void vesk_ansi_parser::abandon_escape()
{
    mode = MODE_TEXT;
    bracket = false;
    accumulator = 0;
}

void vesk_ansi_parser::resync_colors()
{
    // No attribute equals -1, so the check for a repeated pair fails and the current colour is
    // applied again.
    last_attribute = -1;
    process_ansi_color();
}

void vesk_ansi_parser::write(const char *text)
{
    if (!text)
        return;
    write_text(text, strlen(text));
}

void vesk_ansi_parser::write_text(const char *text, size_t length)
{
    // The line hook comes last, so what it writes lands behind this whole piece in the list and
    // the store.
    rerender_save_string(text, length);
    if (!suspended)
        write_direct(text);
    if (tap)
        tap->text_written(text, length);
    feed_line_hook(text, length);
}

void vesk_ansi_parser::feed_line_hook(const char *text, size_t length)
{
    // The flag is static, so text that a running hook writes to another display stays out of that
    // display's line buffer as well.
    if (trigger_disable)
        return;
    const char *end = text + length;
    while (text < end) {
        const char *lf = static_cast<const char *>(memchr(text, '\n', static_cast<size_t>(end - text)));
        if (!lf) {
            line_buffer.append(text, static_cast<size_t>(end - text));
            return;
        }
        line_buffer.append(text, static_cast<size_t>(lf - text));
        trigger_disable = true;
        single_line_trigger(line_buffer);
        trigger_disable = false;
        line_buffer.clear();
        text = lf + 1;
    }
}

// Offers an unfinished line, such as a prompt without a line feed. The buffer is emptied, so the
// rest of that line counts as a new one when it arrives.
void vesk_ansi_parser::force_trigger_line()
{
    if (line_buffer.empty() || trigger_disable)
        return;
    trigger_disable = true;
    single_line_trigger(line_buffer);
    trigger_disable = false;
    line_buffer.clear();
}

void vesk_ansi_parser::rerender_save_string(const char *text, size_t length)
{
    if (length == 0)
        return;
    // A colour change closes the old run only when text follows, so the yellow in reset_colors
    // leaves no run. The code is not compared: 0 and 0x37 have the same shades in each palette and
    // can share a run under the first code.
    if (pending.color != open.color || pending.attribute != open.attribute)
        rerender_flush();
    open_text.append(text, length);
}

void vesk_ansi_parser::rerender_flush()
{
    if (!open_text.empty()) {
        vesk_render_list *entry =
            vesk_render_list::make(render_arena, open_text.data(), open_text.size(), open.color, open.attribute,
                                   open.code);
        *render_tail = entry;
        // render_tail points at the next field of the last entry, or at render_head for an empty
        // list, so appending needs no special case.
        render_tail = &entry->next;
        open_text.clear();
        // Long runs would otherwise keep their peak capacity for good.
        if (open_text.capacity() > 65536)
            open_text.shrink_to_fit();
    }
    open = pending;
}

void vesk_ansi_parser::rerender_save_color(const vesk_color &rgb, int attr, int code)
{
    pending.color = rgb;
    pending.attribute = attr;
    pending.code = code;
    if (open_text.empty())
        open = pending;
}

void vesk_ansi_parser::reset_color_records()
{
    // last_attribute and last_code stay as they are, so a repeat of the same pair does not refill
    // these records; resync_colors does.
    open = color_record();
    pending = color_record();
}
