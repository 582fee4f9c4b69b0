#ifndef URL_EXTRACTOR_H
#define URL_EXTRACTOR_H

#include "buffer.h"

// Recognising a web address around a clicked character of a line of text.
//
// A URL character is a printable ASCII byte (32..126) other than these ten:
// space ' " ` ! ( ) * < >. Around position p the word of URL characters is
// taken, but it starts no earlier than a "http://", "https://" or "ftp://"
// inside it (so "see:http://x" starts at the scheme). Full stops, commas and
// question marks are trimmed from both ends. The word is an address when it
// has a ".", and
//   - begins with one of the three schemes or with "www." (all case-sensitive),
//   - or has no ":" other than one before a digit (a port), no "@" (mail
//     addresses are not links), and a "." followed by two to four lower-case
//     letters and then the end or a "/".
//
// On success out holds the address (at most 7,999 bytes, as Buffer keeps),
// *start and *end its first and last byte in text (end inclusive), and 1 is
// returned; otherwise 0.
int extract_url(Buffer &out, const char *text, int p, int *start, int *end);

// True for the bytes an address may contain (the rule above).
bool is_url_char(unsigned char c);

#endif
