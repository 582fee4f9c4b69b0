/*
 * Matches command words, manages heap strings, reads lines and computes angles. wordcmp and
 * is_abbrev share the helpers that find a word's end and fold case, so a line such as "connect
 * 4000" is compared in place, without cutting it up. Heap strings come from copy_string;
 * replace_string and free_string release them and keep the caller's pointer current.
 */
#include "util.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Words longer than this never match a command word; it bounds the scan of
// server text that has no blank in it.
static const int max_word_length = 400;

static inline bool ends_word(char c)
{
    return c == 0 || is_blank(c);
}

static inline char fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

const char *next_arg(const char *text)
{
    if (!text)
        return nullptr;
    while (is_blank(*text))
        text++;
    while (*text && !is_blank(*text))
        text++;
    while (is_blank(*text))
        text++;
    return *text ? text : nullptr;
}

char *next_arg(char *text)
{
    return const_cast<char *>(next_arg(static_cast<const char *>(text)));
}

int wordcmp(const char *text, const char *word)
{
    if (!text || !word)
        return 0;
    // The end of a word is tested at index 400 too, so a word of exactly 400 bytes still matches.
    // The first end met returns, so neither string is read past its NUL.
    for (int i = 0; i <= max_word_length; i++) {
        bool text_end = ends_word(text[i]);
        bool word_end = ends_word(word[i]);
        if (text_end && word_end)
            return 1;
        if (text_end || word_end || fold(text[i]) != fold(word[i]))
            return 0;
    }
    return 0;
}

int is_abbrev(const char *text, const char *word, int minimum)
{
    if (!text || !word)
        return 0;
    if (fold(text[0]) != fold(word[0]))
        return 0;
    for (int i = 0; i <= max_word_length; i++) {
        // Tested before word[i], so a full match counts as well: "con 23" against "connect" gives
        // 3 with minimum 1, but 0 with minimum 4.
        if (ends_word(text[i]))
            return i >= minimum ? i : 0;
        if (word[i] == 0 || fold(text[i]) != fold(word[i]))
            return 0;
    }
    return 0;
}

int is_int(const char *text, int *out)
{
    if (!text)
        return 0;
    bool digit0 = text[0] >= '0' && text[0] <= '9';
    bool minus_digit = text[0] == '-' && text[1] >= '0' && text[1] <= '9';
    // A lone "+" passes and stores 0, since strtol finds no digits; a lone "-" is refused.
    if (!digit0 && text[0] != '+' && !minus_digit)
        return 0;
    if (out) {
        // strtol rather than atoi: a number from the server that does not fit
        // must not be undefined behaviour; it saturates instead.
        long value = strtol(text, nullptr, 10);
        if (value > INT_MAX)
            value = INT_MAX;
        else if (value < INT_MIN)
            value = INT_MIN;
        *out = static_cast<int>(value);
    }
    return 1;
}

int safe_strcpy(char *dst, const char *src, int size)
{
    if (!dst || size <= 0)
        return 0;
    if (!src || size < 2) {
        dst[0] = 0;
        return 0;
    }
    int n = 0;
    while (n < size - 1 && src[n]) {
        dst[n] = src[n];
        n++;
    }
    dst[n] = 0;
    return n;
}

char *copy_string(const char *text)
{
    if (!text)
        return nullptr;
    size_t n = strlen(text);
    char *copy = static_cast<char *>(malloc(n + 1));
    if (copy)
        memcpy(copy, text, n + 1);
    return copy;
}

char *copy_string(const char *text, int length)
{
    if (!text)
        return nullptr;
    if (length < 0)
        length = 0;
    // Widened before adding 1, so a length of INT_MAX does not overflow int.
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    if (!copy)
        return nullptr;
    int n = 0;
    while (n < length && text[n]) {
        copy[n] = text[n];
        n++;
    }
    copy[n] = 0;
    return copy;
}

void replace_string(char **pointer, const char *text)
{
    if (!pointer)
        return;
    // Copy before freeing: text may be the string being replaced.
    char *copy = copy_string(text);
    free(*pointer);
    *pointer = copy;
}

void free_string(char **pointer)
{
    if (!pointer)
        return;
    free(*pointer);
    *pointer = nullptr;
}

int fget_line(FILE *file, char *buffer, int size)
{
    if (!file)
        return 0;
    if (!buffer)
        size = 0;
    int c = fgetc(file);
    if (c == EOF)
        return 0;
    // Counting one more than the bytes stored keeps an empty line (1) apart from end of file (0);
    // "ab" and a line feed give 3.
    if (size < 2 || c == '\n' || c == 0) {
        if (size > 0)
            buffer[0] = 0;
        return 1;
    }
    int stored = 0;
    buffer[stored++] = static_cast<char>(c);
    while (stored < size - 1) {
        c = fgetc(file);
        if (c == EOF || c == '\n' || c == 0) {
            buffer[stored] = 0;
            return stored + 1;
        }
        buffer[stored++] = static_cast<char>(c);
    }
    // Full before the line ended: the rest of it is left for the next call.
    buffer[stored] = 0;
    return size;
}

int calc_angle(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return 0;
    // The absolute value gives an angle between 0 and 90, and the signs of dx and dy then place it
    // in its quadrant: (-1, 1) gives 45, then 180 - 45 = 135.
    int d = static_cast<int>(atan(fabs(dy / (dx + 0.001))) * 360.0 / 6.2832);
    if (dx >= 0 && dy < 0)
        d = -d;
    else if (dx < 0 && dy >= 0)
        d = 180 - d;
    else if (dx < 0 && dy < 0)
        d = d - 180;
    // Brings the negative results of the dy < 0 cases into range: (-1, -1) gives 45 - 180 = -135,
    // then 225.
    while (d < 0)
        d += 360;
    while (d > 360)
        d -= 360;
    return d;
}
