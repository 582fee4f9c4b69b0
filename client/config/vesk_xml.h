#ifndef VESK_XML_H
#define VESK_XML_H

// The client's small XML dialect, used by every file it writes (the main
// configuration file, the character files, the sound pack's version file).
//
//   <?xml version="1.0" encoding="ISO-8859-1"?>\n\n      (header, some files)
//   <container>\n
//       <leaf>value</leaf>\n                            (4 spaces per level)
//   </container>\n
//
// Only elements: no attributes, comments, character references or empty
// element tags. Text is 8-bit ISO-8859-1; "<", ">" and "&" in values are
// written as "&lt;", "&gt;" and "&amp;", and only these three are decoded.
// Closing tag names are never checked: any closing tag closes the element
// that is open, and end of file ends every open element. Readers compare tag
// texts with wordcmp (first word only, case folded), so "<FONT_SIZE extra>"
// matches "font_size".

#include <cstdio>
#include <wx/string.h>

// The header line of files that have one (45 bytes).
#define VESK_XML_HEADER "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n\n"

// One open element name; the text keeps at most 7999 characters.
struct vesk_xml_stack_node {
    char text[8000];
    int length;
    vesk_xml_stack_node *next;
};

class vesk_xml_writer {
public:
    int indent_level;
    vesk_xml_stack_node *stack;
    FILE *out;

    // Writes to f (not owned; null makes every operation do nothing).
    explicit vesk_xml_writer(FILE *f);
    ~vesk_xml_writer();
    vesk_xml_writer(const vesk_xml_writer &) = delete;
    vesk_xml_writer &operator=(const vesk_xml_writer &) = delete;

    void start_tag(const char *name, int newline);
    void end_tag(int newline);
    void write_string(const char *text);
    void write_single_field(const char *name, int value);
    void write_single_field(const char *name, const wxString &text);
    void print_indent();
    void print_blank_line();
};

class vesk_xml_reader {
public:
    vesk_xml_stack_node *stack;
    FILE *in;

    // Reads from f (not owned).
    explicit vesk_xml_reader(FILE *f);
    ~vesk_xml_reader();
    vesk_xml_reader(const vesk_xml_reader &) = delete;
    vesk_xml_reader &operator=(const vesk_xml_reader &) = delete;

    // The next tag: 1 with its text in buf for an opening tag, 0 for a
    // closing tag (the open element has no more children) or end of file.
    int read_tag(char *buf, int len);
    // The value of the element just opened, and its closing tag.
    int read_data(char *buf, int len);
    // The same for a number; 1 when one was stored, else *value is kept.
    int read_data(int *value);
    // The value as text of at most max_chars characters (ISO-8859-1).
    int read_data(wxString *value, int max_chars);
    // Skips the rest of the open element, nested elements included.
    void skip_data();
};

// Decodes "&lt;", "&gt;" and "&amp;" in place.
void compact_string(char *text);

// Replacing a file without ever leaving it half written: the new content
// goes to "<path>.tmp" in the same directory, which is flushed, synced and
// renamed over the old file only when every byte was written. A crash, a
// kill or a full disk during the write leaves the old file as it was.
class vesk_safe_file {
public:
    vesk_safe_file();
    ~vesk_safe_file(); // abandons an uncommitted write
    vesk_safe_file(const vesk_safe_file &) = delete;
    vesk_safe_file &operator=(const vesk_safe_file &) = delete;

    // The stream to write to, or null when the temporary file cannot be made.
    FILE *open(const char *path);
    // Finishes the write; 1 when the file now holds the new content.
    int commit();
    // Drops the new content; the old file stays.
    void abandon();

private:
    FILE *file;
    char path[8000];
    char temp_path[8008];
};

#endif
