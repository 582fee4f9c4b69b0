/*
 * Narrows a list of phrases down to those that may occur in a line. Building picks one four-byte
 * piece per phrase and records it twice, in a sorted list and as one bit chosen by hash. A lookup
 * slides a four-byte window along the line, tests the bit first and searches the list on a hit. A
 * new build replaces the earlier one whole, so indexes refer to the latest phrases.
 */
#include "vesk_literal_filter.h"

#include <algorithm>
#include <cstring>

namespace {

const int table_bits = 16;

inline uint32_t load4(const char *p)
{
    uint32_t x;
    // memcpy, because the four bytes may start at any address, aligned or not.
    memcpy(&x, p, 4);
    return x;
}

// The shift keeps the top 16 bits of the product, an index from 0 to 65535.
inline uint32_t hash_piece(uint32_t x) { return (x * 0x9E3779B1u) >> (32 - table_bits); }

// How often a byte turns up in game text, roughly: blanks and the commonest
// letters of English are the worst pieces to look for.
int commonness(unsigned char c)
{
    if (c == ' ')
        return 12;
    if (strchr("etaoinshr", c))
        return 6;
    if (c >= 'a' && c <= 'z')
        return 3;
    return 1;
}

}  // namespace

void vesk_literal_filter::build(const std::vector<std::string> &phrases)
{
    always.assign(phrases.size(), 0);
    pieces.clear();
    bits.assign((size_t(1) << table_bits) / 64, 0);
    for (size_t i = 0; i < phrases.size(); i++) {
        const std::string &p = phrases[i];
        if (p.size() < 4) {
            always[i] = 1;
            continue;
        }
        size_t best = 0;
        int best_score = 1 << 30;
        for (size_t at = 0; at + 4 <= p.size(); at++) {
            int score = 0;
            for (size_t k = 0; k < 4; k++)
                score += commonness(static_cast<unsigned char>(p[at + k]));
            if (score <= best_score) {  // the later of equals: phrases often differ at their end
                best_score = score;
                best = at;
            }
        }
        const uint32_t piece = load4(p.data() + best);
        pieces.emplace_back(piece, static_cast<int>(i));
        const uint32_t h = hash_piece(piece);
        bits[h / 64] |= uint64_t(1) << (h % 64);
    }
    std::sort(pieces.begin(), pieces.end());
}

void vesk_literal_filter::candidates(const std::string &line, std::vector<char> &out) const
{
    out = always;
    if (pieces.empty() || line.size() < 4)
        return;
    const char *s = line.data();
    const size_t last = line.size() - 4;
    for (size_t at = 0; at <= last; at++) {
        const uint32_t x = load4(s + at);
        const uint32_t h = hash_piece(x);
        if (!(bits[h / 64] >> (h % 64) & 1))
            continue;
        // Trigger indexes start at 0, so -1 sorts before them and the search lands on the first of
        // the triggers that share this piece.
        auto it = std::lower_bound(pieces.begin(), pieces.end(), std::make_pair(x, -1));
        for (; it != pieces.end() && it->first == x; ++it)
            out[static_cast<size_t>(it->second)] = 1;
    }
}
