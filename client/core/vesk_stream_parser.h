// Framing of the server's byte stream: plain text, tagged messages and the
// telnet echo commands, separated by one byte-at-a-time state machine.
//
// Wire format (";" is 0x3B):
//   ; s NAME ; PAYLOAD ; e NAME ;   tag with payload -> process_tagged_data(NAME, PAYLOAD, len)
//   ; t NAME ;                      tag without payload -> process_tagged_data(NAME, "", 0)
//   ; ;                             one literal semicolon
//   ; X                             (X anything else) shown as the two bytes
//   IAC cmd [option]                telnet (RFC 854): IAC = 0xFF; WILL 0xFB, WONT 0xFC, DO 0xFD,
//                                   DONT 0xFE take one option byte; option ECHO = 0x01 (RFC 857)
//
// NAME is at most 63 bytes, PAYLOAD at most 14,999 bytes (no escape: the first
// semicolon ends it; carriage returns inside are dropped). The end marker's
// NAME is read and not compared. Longer names and payloads are abandoned,
// never rejected: the parser always makes progress and never grows a buffer.
//
// The state is kept across calls, so a tag, a telnet command or a marker cut
// by a network read continues with the next read. Plain text is collected in
// a 2,560-byte block per call and always handed out before the call returns,
// and before every tag, echo change or marker, so text written ahead of a tag
// reaches the display before the tag's handler runs.
//
// No toolkit in here. The main window implements the sink and owns one
// parser; its process_socket_data clears the displays' "changed" flags, calls
// the parser's process_socket_data, then refreshes the displays whose flags
// are set; its display_set_default_colors (and so socket_connect) calls
// reset(). A disconnect does not reset the parser.
#ifndef MORVANE_VESK_STREAM_PARSER_H
#define MORVANE_VESK_STREAM_PARSER_H

// What the parser hands out. The main window implements it; tests record it.
class vesk_stream_sink {
public:
    virtual ~vesk_stream_sink() = default;

    // Plain text, raw bytes with their ANSI escapes (NUL bytes included), 1 to
    // 2,560 bytes per call.
    virtual void display_socket_data(const char *data, int len) = 0;

    // One tag. name: 0 to 63 bytes, NUL-terminated. payload: len bytes (0 to
    // 14,999), NUL-terminated, no carriage returns, no semicolons. Both point
    // into the parser and are valid only during the call.
    virtual void process_tagged_data(const char *name, const char *payload, int len) = 0;

    // IAC DO ECHO: show typed text again.
    virtual void enable_local_echo() = 0;

    // IAC DONT ECHO: hide typed text (password entry). The parser has already
    // handed a "\n" to display_socket_data just before this call.
    virtual void disable_local_echo() = 0;

    // A bell byte (0x07) in the text; it is not shown.
    virtual void sound_bell() = 0;
};

class vesk_stream_parser {
public:
    // State values as stored in stream_state.
    enum {
        TEXT = 1,
        IAC = 10,
        IAC_OPTION = 11,
        MARK = 20,
        START_NAME = 21,
        END_NAME = 22,
        PAYLOAD = 23,
        BARE_NAME = 30,
    };

    static constexpr int TEXT_BLOCK_SIZE = 2560;
    static constexpr int NAME_SIZE = 64;        // 63 bytes and the NUL
    static constexpr int PAYLOAD_SIZE = 15000;  // 14,999 bytes and the NUL

    static constexpr unsigned char TELNET_IAC = 0xFF;
    static constexpr unsigned char TELNET_DONT = 0xFE;
    static constexpr unsigned char TELNET_DO = 0xFD;
    static constexpr unsigned char TELNET_WONT = 0xFC;
    static constexpr unsigned char TELNET_WILL = 0xFB;
    static constexpr unsigned char TELNET_ECHO = 0x01;

    explicit vesk_stream_parser(vesk_stream_sink *sink);

    // Parses len bytes and hands everything complete to the sink. Nothing is
    // done for len <= 0 or a null pointer. The main window wraps this call
    // with clearing and refreshing its displays' "changed" flags.
    void process_socket_data(const char *data, int len);

    // Back to TEXT with both names empty, abandoning a tag in progress
    // (called on connect and before every client message).
    void reset();

    void set_sink(vesk_stream_sink *new_sink) { sink = new_sink; }

    // State, readable for the tests' sanity checks.
    int state() const { return stream_state; }
    int position() const { return tag_pos; }
    const char *current_tag_name() const { return tag_name; }
    const char *current_end_tag_name() const { return end_tag_name; }

private:
    vesk_stream_sink *sink;
    int stream_state;
    unsigned char telnet_command;
    char tag_name[NAME_SIZE];
    char end_tag_name[NAME_SIZE];
    int tag_pos;
    char tag_payload[PAYLOAD_SIZE];

    // The per-call text block; empty whenever process_socket_data returns.
    char text[TEXT_BLOCK_SIZE];
    int text_len;

    void flush();
    void append_text(unsigned char byte);
    bool append_name(char *name, unsigned char byte);
};

#endif
