#include "vesk_xml.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "util.h"

// Scratch sizes: a closing tag's text is read into 1000 bytes (skipped tags
// likewise), a number's text into 100 bytes. Longer texts are cut; the rest
// is consumed and dropped, so the reader always makes progress.
enum { XML_TAG_SCRATCH = 1000, XML_NUMBER_SCRATCH = 100 };

static const char XML_BOGUS_END_TAG[] = "_BOGUS_ENDING_TAG_";
static const char XML_UNCONVERTABLE[] = "_UNCONVERTABLE_WXWRITABLECHARBUFFER_NULL_STRING_";

static void xml_push(vesk_xml_stack_node **stack, const char *name)
{
    vesk_xml_stack_node *n = new vesk_xml_stack_node;
    n->length = safe_strcpy(n->text, name, (int)sizeof(n->text));
    n->next = *stack;
    *stack = n;
}

// Unlinks the top node; the caller deletes it.
static vesk_xml_stack_node *xml_pop(vesk_xml_stack_node **stack)
{
    vesk_xml_stack_node *n = *stack;
    if (n)
        *stack = n->next;
    return n;
}

static void xml_free_stack(vesk_xml_stack_node **stack)
{
    while (*stack)
        delete xml_pop(stack);
}

void compact_string(char *text)
{
    if (!text)
        return;
    char *out = text;
    for (const char *in = text; *in;) {
        if (*in == '&') {
            if (!strncmp(in, "&lt;", 4)) {
                *out++ = '<';
                in += 4;
                continue;
            }
            if (!strncmp(in, "&gt;", 4)) {
                *out++ = '>';
                in += 4;
                continue;
            }
            if (!strncmp(in, "&amp;", 5)) {
                *out++ = '&';
                in += 5;
                continue;
            }
        }
        *out++ = *in++;
    }
    *out = 0;
}

// ---------------------------------------------------------------- writer

vesk_xml_writer::vesk_xml_writer(FILE *f) : indent_level(0), stack(nullptr), out(f) {}

vesk_xml_writer::~vesk_xml_writer() { xml_free_stack(&stack); }

void vesk_xml_writer::print_indent()
{
    if (!out)
        return;
    for (int i = 0; i < indent_level; i++)
        fputs("    ", out);
}

void vesk_xml_writer::print_blank_line()
{
    if (out)
        fputc('\n', out);
}

void vesk_xml_writer::write_string(const char *text)
{
    if (!out || !text)
        return;
    for (const char *p = text; *p; p++) {
        switch (*p) {
        case '<': fputs("&lt;", out); break;
        case '>': fputs("&gt;", out); break;
        case '&': fputs("&amp;", out); break;
        default: fputc(*p, out); break;
        }
    }
}

void vesk_xml_writer::start_tag(const char *name, int newline)
{
    if (!out || !name)
        return;
    xml_push(&stack, name);
    print_indent();
    fputc('<', out);
    write_string(stack->text);
    fputc('>', out);
    if (newline)
        fputc('\n', out);
    indent_level++;
}

void vesk_xml_writer::end_tag(int newline)
{
    if (!out)
        return;
    indent_level--;
    if (newline)
        print_indent();
    vesk_xml_stack_node *n = xml_pop(&stack);
    fputs("</", out);
    write_string(n ? n->text : XML_BOGUS_END_TAG);
    fputs(">\n", out);
    delete n;
}

void vesk_xml_writer::write_single_field(const char *name, int value)
{
    if (!out || !name)
        return;
    start_tag(name, 0);
    fprintf(out, "%d", value);
    end_tag(0);
}

void vesk_xml_writer::write_single_field(const char *name, const wxString &text)
{
    if (!out || !name)
        return;
    start_tag(name, 0);
    // The files are ISO-8859-1; a string with characters outside it has no
    // 8-bit form and is replaced by a marker rather than written half.
    wxScopedCharBuffer bytes = text.mb_str(wxConvISO8859_1);
    if (!bytes.data() || (bytes.length() == 0 && !text.empty()))
        write_string(XML_UNCONVERTABLE);
    else
        write_string(bytes.data());
    end_tag(0);
}

// ---------------------------------------------------------------- reader

vesk_xml_reader::vesk_xml_reader(FILE *f) : stack(nullptr), in(f) {}

vesk_xml_reader::~vesk_xml_reader() { xml_free_stack(&stack); }

// Reads up to (and consuming) the first of the stop bytes, keeping at most
// len - 1 bytes in buf. Returns the stop byte, or EOF.
static int xml_read_until(FILE *in, char *buf, int len, const char *stops)
{
    int n = 0;
    int c;
    while ((c = getc(in)) != EOF) {
        if (strchr(stops, c) && c)
            break;
        if (n < len - 1)
            buf[n++] = (char)c;
    }
    buf[n] = 0;
    return c;
}

static int xml_skip_to_open(FILE *in)
{
    int c;
    while ((c = getc(in)) != EOF && c != '<') {
    }
    return c;
}

int vesk_xml_reader::read_tag(char *buf, int len)
{
    char scratch[XML_TAG_SCRATCH];
    if (!buf || len < 1) {
        buf = scratch;
        len = (int)sizeof(scratch);
    }
    buf[0] = 0;
    if (!in || xml_skip_to_open(in) == EOF)
        return 0;
    if (xml_read_until(in, buf, len, "<>") == EOF) {
        // Cut short inside a tag: nothing more can be read.
        buf[0] = 0;
        return 0;
    }
    compact_string(buf);
    if (buf[0] == '/') {
        delete xml_pop(&stack);
        return 0;
    }
    xml_push(&stack, buf);
    return 1;
}

int vesk_xml_reader::read_data(char *buf, int len)
{
    if (!buf || len <= 0)
        return 0;
    buf[0] = 0;
    if (!in)
        return 1;
    int c = xml_read_until(in, buf, len, "<>");
    compact_string(buf);
    if (c != EOF) {
        char scratch[XML_TAG_SCRATCH];
        xml_read_until(in, scratch, (int)sizeof(scratch), ">");
    }
    delete xml_pop(&stack);
    return 1;
}

int vesk_xml_reader::read_data(int *value)
{
    char text[XML_NUMBER_SCRATCH];
    read_data(text, (int)sizeof(text));
    int v = 0;
    if (!is_int(text, &v))
        return 0;
    if (value)
        *value = v;
    return 1;
}

int vesk_xml_reader::read_data(wxString *value, int max_chars)
{
    enum { TEXT_BUFFER = 10000 };
    char text[TEXT_BUFFER];
    if (max_chars < 0 || max_chars > TEXT_BUFFER - 1)
        max_chars = TEXT_BUFFER - 1;
    read_data(text, max_chars + 1);
    if (value)
        *value = wxString(text, wxConvISO8859_1);
    return 1;
}

void vesk_xml_reader::skip_data()
{
    if (!in || !stack)
        return;
    // Skipped elements only need counting: their names are never looked at.
    // A counter instead of a node per level keeps a file of deeply nested
    // elements (which the client never writes) from costing memory and time.
    long long depth = 0;
    char text[XML_TAG_SCRATCH];
    for (;;) {
        if (xml_skip_to_open(in) == EOF)
            return;
        if (xml_read_until(in, text, (int)sizeof(text), "<>") == EOF)
            return;
        if (text[0] != '/') {
            depth++;
        } else if (depth > 0) {
            depth--;
        } else {
            // The closing tag of the element being skipped.
            delete xml_pop(&stack);
            return;
        }
    }
}

// ---------------------------------------------------------------- safe file

vesk_safe_file::vesk_safe_file() : file(nullptr)
{
    path[0] = 0;
    temp_path[0] = 0;
}

vesk_safe_file::~vesk_safe_file() { abandon(); }

FILE *vesk_safe_file::open(const char *target)
{
    abandon();
    if (!target || !*target || strlen(target) >= sizeof(path))
        return nullptr;
    safe_strcpy(path, target, (int)sizeof(path));
    snprintf(temp_path, sizeof(temp_path), "%s.tmp", path);
    file = fopen(temp_path, "wb");
    if (!file) {
        temp_path[0] = 0;
        return nullptr;
    }
    // The replacement keeps the permissions the player gave the old file.
    struct stat old;
    if (stat(path, &old) == 0)
        fchmod(fileno(file), old.st_mode & 07777);
    return file;
}

int vesk_safe_file::commit()
{
    if (!file)
        return 0;
    FILE *f = file;
    file = nullptr;
    bool ok = fflush(f) == 0 && !ferror(f);
    ok = ok && fsync(fileno(f)) == 0;
    ok = (fclose(f) == 0) && ok;
    ok = ok && rename(temp_path, path) == 0;
    if (!ok)
        unlink(temp_path);
    temp_path[0] = 0;
    return ok ? 1 : 0;
}

void vesk_safe_file::abandon()
{
    if (!file)
        return;
    fclose(file);
    file = nullptr;
    unlink(temp_path);
    temp_path[0] = 0;
}
