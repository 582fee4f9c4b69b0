// Stream framing state machine; the wire format is documented in
// vesk_stream_parser.h.
//
// Buffer limits and what happens past them:
//   text block  2,560 bytes  handed to the sink whenever it fills
//   tag name       63 bytes  the 64th byte abandons the tag (name lost, parser back to TEXT)
//   payload    14,999 bytes  the 15,000th byte abandons the tag (bytes read are lost;
//                            the rest of the payload arrives as text)
// The payload limit matches the largest message the server sends (map
// updates); a larger one can only be a broken stream.
#include "vesk_stream_parser.h"

#include <cstring>

vesk_stream_parser::vesk_stream_parser(vesk_stream_sink *sink_in)
    : sink(sink_in)
{
    text_len = 0;
    tag_payload[0] = 0;
    reset();
}

void vesk_stream_parser::reset()
{
    stream_state = TEXT;
    telnet_command = 0;
    tag_name[0] = 0;
    end_tag_name[0] = 0;
    tag_pos = 0;
}

void vesk_stream_parser::flush()
{
    if (text_len > 0) {
        int len = text_len;
        text_len = 0;
        if (sink) {
            sink->display_socket_data(text, len);
        }
    }
}

void vesk_stream_parser::append_text(unsigned char byte)
{
    text[text_len++] = static_cast<char>(byte);
    if (text_len == TEXT_BLOCK_SIZE) {
        flush();
    }
}

// Appends to a 64-byte name. Returns false when the name would reach 64
// bytes: the caller abandons the tag.
bool vesk_stream_parser::append_name(char *name, unsigned char byte)
{
    if (tag_pos >= NAME_SIZE - 1) {
        return false;
    }
    name[tag_pos++] = static_cast<char>(byte);
    name[tag_pos] = 0;
    return true;
}

void vesk_stream_parser::process_socket_data(const char *data, int len)
{
    if (!data || len <= 0) {
        return;
    }
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data);
    for (int i = 0; i < len; i++) {
        unsigned char c = bytes[i];
        switch (stream_state) {
        case TEXT:
            if (c == TELNET_IAC) {
                flush();
                stream_state = IAC;
            } else if (c == 0x07) {
                if (sink) {
                    sink->sound_bell();
                }
            } else if (c == ';') {
                flush();
                stream_state = MARK;
            } else {
                append_text(c);
            }
            break;

        case IAC:
            // RFC 854: WILL/WONT/DO/DONT carry an option byte; every other
            // command (IAC IAC included) ends here and shows nothing.
            telnet_command = c;
            if (c == TELNET_WILL || c == TELNET_WONT || c == TELNET_DO || c == TELNET_DONT) {
                stream_state = IAC_OPTION;
            } else {
                stream_state = TEXT;
            }
            break;

        case IAC_OPTION:
            // Only ECHO matters. The client never answers: DONT ECHO hides
            // the input line's text (password), DO ECHO shows it again;
            // WILL and WONT change nothing.
            if (c == TELNET_ECHO) {
                flush();
                if (telnet_command == TELNET_DONT) {
                    if (sink) {
                        sink->display_socket_data("\n", 1);
                        sink->disable_local_echo();
                    }
                } else if (telnet_command == TELNET_DO) {
                    if (sink) {
                        sink->enable_local_echo();
                    }
                }
            }
            stream_state = TEXT;
            break;

        case MARK:
            if (c == ';') {
                append_text(';');
                stream_state = TEXT;
            } else if (c == 't') {
                tag_name[0] = 0;
                end_tag_name[0] = 0;
                tag_pos = 0;
                stream_state = BARE_NAME;
            } else if (c == 's') {
                tag_name[0] = 0;
                end_tag_name[0] = 0;
                tag_pos = 0;
                stream_state = START_NAME;
            } else if (c == 'e') {
                end_tag_name[0] = 0;
                tag_pos = 0;
                stream_state = END_NAME;
            } else {
                append_text(';');
                append_text(c);
                stream_state = TEXT;
            }
            break;

        case BARE_NAME:
            if (c == ';') {
                tag_payload[0] = 0;
                if (sink) {
                    sink->process_tagged_data(tag_name, tag_payload, 0);
                }
                tag_name[0] = 0;
                tag_pos = 0;
                stream_state = TEXT;
            } else if (!append_name(tag_name, c)) {
                tag_name[0] = 0;
                tag_pos = 0;
                stream_state = TEXT;
            }
            break;

        case START_NAME:
            if (c == ';') {
                tag_pos = 0;
                tag_payload[0] = 0;
                stream_state = PAYLOAD;
            } else if (!append_name(tag_name, c)) {
                tag_name[0] = 0;
                tag_pos = 0;
                stream_state = TEXT;
            }
            break;

        case PAYLOAD:
            if (c == ';') {
                tag_payload[tag_pos] = 0;
                if (sink) {
                    sink->process_tagged_data(tag_name, tag_payload, tag_pos);
                }
                // The end marker ("e NAME ;") follows and is consumed from MARK.
                stream_state = MARK;
            } else if (c == '\r') {
                // Dropped so handlers see bare line feeds.
            } else if (tag_pos >= PAYLOAD_SIZE - 1) {
                tag_payload[0] = 0;
                end_tag_name[0] = 0;
                tag_pos = 0;
                stream_state = TEXT;
            } else {
                tag_payload[tag_pos++] = static_cast<char>(c);
            }
            break;

        case END_NAME:
            if (c == ';') {
                tag_name[0] = 0;
                end_tag_name[0] = 0;
                tag_pos = 0;
                stream_state = TEXT;
            } else if (!append_name(end_tag_name, c)) {
                end_tag_name[0] = 0;
                tag_pos = 0;
                stream_state = TEXT;
            }
            break;

        default:
            // Unreachable; recover rather than stall.
            reset();
            break;
        }
    }
    flush();
}
