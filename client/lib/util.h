#ifndef UTIL_H
#define UTIL_H

#include <cstdio>

// Word matching for the client's commands and the server's tag payloads.
//
// A word is a run of bytes other than the blanks: space, tab and line feed
// (carriage return is not a blank). Letter case is folded in plain ASCII,
// "A".."Z" onto "a".."z"; every other byte compares as it is.

// 1 for the blanks that separate words: space, tab and line feed.
inline bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The text after the first word and the blanks that follow it: a pointer into
// the same text at the next word, or null for a null text or when the text
// ends before a second word begins. Leading blanks are skipped first.
const char *next_arg(const char *text);
char *next_arg(char *text);

// 1 when the first word of text equals the first word of word (case folded),
// else 0. 0 when either is null. Words longer than 400 bytes never match.
int wordcmp(const char *text, const char *word);

// The length of the first word of text when it is a leading part of word
// (case folded) and at least minimum bytes long; else 0. 0 when either is
// null, when the first bytes differ (so an empty text never matches), when the
// first word is longer than word, and for first words over 400 bytes.
int is_abbrev(const char *text, const char *word, int minimum);

// 1 when text starts with a decimal digit, with "+", or with "-" and a digit;
// then the decimal value of its leading number is stored in *out (when out is
// not null). Values beyond the range of int are clamped to INT_MIN/INT_MAX.
// 0 otherwise, and for a null text.
int is_int(const char *text, int *out);

// Bounded strings. Strings made here are plain heap strings (malloc) owned by
// the caller and released with free_string or replace_string.

// Copies at most size - 1 bytes of src into dst and always NUL-terminates;
// a null src or a size of 1 gives an empty dst. A size of 0 or less (or a null
// dst) writes nothing. Returns the number of bytes copied.
int safe_strcpy(char *dst, const char *src, int size);

// A new copy of text (null for a null text).
char *copy_string(const char *text);
// A new buffer of length + 1 bytes holding the first length bytes of text,
// stopping early at a NUL, and a terminating NUL (null for a null text).
char *copy_string(const char *text, int length);
// Frees the string *pointer holds (if any) and stores a copy of text there.
// text may be the very string *pointer holds.
void replace_string(char **pointer, const char *text);
// Frees the string *pointer holds (if any) and sets *pointer to null.
void free_string(char **pointer);

// Reads one line of a text file into buffer (size bytes).
//  - end of file before any byte: returns 0, buffer untouched;
//  - size below 2, or the first byte a line feed or NUL: buffer empty, returns 1
//    (only that one byte is consumed);
//  - otherwise bytes are stored up to a line feed, a NUL or the end of the
//    file (none of them stored) and the result is the count stored + 1;
//  - when size - 1 bytes are stored before the line ends, the buffer ends
//    there and the result is size; the next call goes on with the same line.
// A carriage return before the line feed stays in the buffer.
int fget_line(FILE *file, char *buffer, int size);

// The direction of the vector (dx, dy) in whole degrees, 0..360: 0 along +x,
// just under 90 along +y (the 0.001 that keeps dx off zero), 180 along -x,
// 271 along -y. (0, 0) gives 0. The automap finds the sector under the mouse
// with it.
int calc_angle(int dx, int dy);

#endif
