#include "vesk_find.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "vesk_text_layout.h"

namespace {

bool is_letter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

unsigned char lower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

} // namespace

void vesk_find::start(const vesk_text_layout &layout, const std::string &text)
{
    places.clear();
    shown = -1;
    clears = layout.clear_count();
    // The text as the store would keep it.
    needle.clear();
    bool capital = false, line_feed = false;
    for (unsigned char c : text) {
        char s = vesk_text_layout::transliterate(c);
        if (s == '\t')
            s = ' ';
        if (s == '\n')
            line_feed = true;
        if (s >= 'A' && s <= 'Z')
            capital = true;
        needle.push_back(s);
    }
    fold = !capital;
    finished = true;
    have_text = layout.get_raw_chunks() != nullptr;
    if (needle.empty() || line_feed || !have_text)
        return;
    end_record = layout.raw_end_offset();
    upto = vesk_text_layout::raw_place(end_record, layout.raw_record(end_record)->length);
    finished = false;
}

bool vesk_find::stale(const vesk_text_layout &layout) const
{
    return layout.clear_count() != clears;
}

bool vesk_find::equal_part(const char *text, const char *part, size_t length) const
{
    if (!fold)
        return memcmp(text, part, length) == 0;
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(part);
    for (size_t i = 0; i < length; i++)
        if (lower(t[i]) != p[i])
            return false;
    return true;
}

bool vesk_find::equal_at(const char *text) const
{
    if (!fold)
        return memcmp(text, needle.data(), needle.size()) == 0;
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    for (size_t i = 0; i < needle.size(); i++)
        if (lower(t[i]) != static_cast<unsigned char>(needle[i]))
            return false;
    return true;
}

// Every start of a match that lies wholly inside text[0, length). Candidates
// are the places where the needle's first and last byte both fit (16 at a
// time where SSE2 is there; a letter is compared with its case bit set when
// case is ignored), then compared in full.
void vesk_find::find_in(const char *text, size_t length, std::vector<size_t> &starts) const
{
    const size_t k = needle.size();
    if (length < k)
        return;
    const size_t candidates = length - k + 1;
    const unsigned char first = static_cast<unsigned char>(needle[0]);
    const unsigned char last = static_cast<unsigned char>(needle[k - 1]);
    const unsigned char first_case = (fold && is_letter(first)) ? 0x20 : 0;
    const unsigned char last_case = (fold && is_letter(last)) ? 0x20 : 0;
    size_t i = 0;
#ifdef __SSE2__
    const __m128i want_first = _mm_set1_epi8(static_cast<char>(first));
    const __m128i want_last = _mm_set1_epi8(static_cast<char>(last));
    const __m128i case_first = _mm_set1_epi8(static_cast<char>(first_case));
    const __m128i case_last = _mm_set1_epi8(static_cast<char>(last_case));
    for (; i + 16 <= candidates; i += 16) {
        __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i)), case_first);
        __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + k - 1)), case_last);
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, want_first), _mm_cmpeq_epi8(b, want_last))));
        while (mask) {
            unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (equal_at(text + i + bit))
                starts.push_back(i + bit);
            mask &= mask - 1;
        }
    }
#endif
    for (; i < candidates; i++) {
        unsigned char a = static_cast<unsigned char>(text[i]) | first_case;
        unsigned char b = static_cast<unsigned char>(text[i + k - 1]) | last_case;
        if (a == first && b == last && equal_at(text + i))
            starts.push_back(i);
    }
}

// Matches that start at places from `from` up to (not including) `limit`,
// reading on past the limit as far as such a match can reach, but never past
// the record that was the newest when the search started. A match that runs
// over the seam between two records is followed as an open match: a place
// near the end of a record where the text so far equals the start of the
// needle, carried into the next records until it completes or fails.
void vesk_find::scan(const vesk_text_layout &layout, uint64_t from, uint64_t limit, std::vector<uint64_t> &out)
{
    const size_t k = needle.size();
    const unsigned char first = static_cast<unsigned char>(needle[0]);
    // Letters compared with their case bit set when case is ignored (as in
    // find_in); equal_part settles it.
    const unsigned char first_case = (fold && is_letter(first)) ? 0x20 : 0;
    std::vector<open_match> &now = open_now, &next = open_next;
    now.clear();
    std::vector<size_t> &starts = found_starts;
    uint64_t record = vesk_text_layout::place_record(from);
    unsigned byte = vesk_text_layout::place_byte(from);
    for (;;) {
        const vesk_textctrl_chunk *chunk = layout.raw_record(record);
        const unsigned length = chunk->length;
        const char *text = chunk->text + byte;
        const size_t n = length > byte ? length - byte : 0;

        next.clear();
        for (const open_match &m : now) {
            size_t want = k - m.matched;
            size_t take = std::min(want, n);
            if (!equal_part(text, needle.data() + m.matched, take))
                continue;
            if (take == want)
                out.push_back(m.place);
            else
                next.push_back({m.place, m.matched + take});
        }
        starts.clear();
        find_in(text, n, starts);
        for (size_t s : starts) {
            uint64_t place = vesk_text_layout::raw_place(record, byte + static_cast<unsigned>(s));
            if (place >= limit)
                break;
            out.push_back(place);
        }
        // Starts in the last k - 1 bytes that run past the record's end.
        for (size_t s = n >= k ? n - k + 1 : 0; s < n; s++) {
            if ((static_cast<unsigned char>(text[s]) | first_case) != first ||
                !equal_part(text + s, needle.data(), n - s))
                continue;
            uint64_t place = vesk_text_layout::raw_place(record, byte + static_cast<unsigned>(s));
            if (place < limit)
                next.push_back({place, n - s});
        }
        now.swap(next);
        bool reached = vesk_text_layout::raw_place(record, length) >= limit;
        if (record == end_record || (reached && now.empty()))
            break;
        record = layout.raw_next_record(chunk, record);
        byte = 0;
    }
    std::sort(out.begin(), out.end());
}

bool vesk_find::step(const vesk_text_layout &layout, int lines)
{
    if (finished)
        return false;
    if (stale(layout)) {
        places.clear();
        shown = -1;
        finished = true;
        return false;
    }
    lines = std::max(lines, 1);
    int last = layout.line_of_place(upto);
    int first = std::max(0, last - lines + 1);
    if (first > 0 && layout.line_start_place(first) >= upto)
        first--;
    uint64_t from = layout.line_start_place(first);
    std::vector<uint64_t> found;
    if (from < upto)
        scan(layout, from, upto, found);
    places.insert(places.end(), found.rbegin(), found.rend());
    upto = from;
    if (first == 0)
        finished = true;
    return !finished;
}

void vesk_find::finish(const vesk_text_layout &layout)
{
    while (step(layout))
        ;
}

long vesk_find::select_first(const vesk_text_layout &layout)
{
    while (places.empty() && step(layout))
        ;
    shown = places.empty() ? -1 : 0;
    return shown;
}

long vesk_find::select_older(const vesk_text_layout &layout)
{
    size_t want = static_cast<size_t>(shown + 1);
    while (places.size() <= want && step(layout))
        ;
    if (places.empty())
        shown = -1;
    else
        shown = want < places.size() ? static_cast<long>(want) : 0;
    return shown;
}

long vesk_find::select_newer(const vesk_text_layout &layout)
{
    if (shown > 0) {
        shown--;
        return shown;
    }
    finish(layout);
    shown = places.empty() ? -1 : static_cast<long>(places.size()) - 1;
    return shown;
}

std::string vesk_find::status_text() const
{
    if (needle.empty())
        return std::string();
    if (places.empty())
        return finished ? "not found" : "";
    char text[64];
    snprintf(text, sizeof text, "%ld of %zu", shown + 1, places.size());
    return text;
}
