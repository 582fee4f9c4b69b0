#ifndef VESK_LITERAL_FILTER_H
#define VESK_LITERAL_FILTER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Which of many triggers a line of text may match, found in one pass over
// the line instead of one search per trigger.
//
// Each trigger brings the phrase every match of its pattern contains (empty
// when it has none). Of each phrase of four bytes or more one four-byte
// piece is kept, the one made of the rarest bytes; a line that lacks a
// trigger's piece lacks its phrase. The pieces sit in a bit table of 2^16
// entries (a hash of the four bytes), so a line costs one table probe per
// byte whatever the number of triggers, and only a probe that hits looks
// the piece up exactly. Triggers with a shorter or no phrase are always
// candidates. A candidate is only "may match": the caller still searches
// the phrase and runs the pattern.
class vesk_literal_filter {
public:
    void build(const std::vector<std::string> &phrases);
    // out[i] becomes 1 for each candidate, 0 for each trigger the line
    // cannot match (out is resized to the number of phrases built).
    void candidates(const std::string &line, std::vector<char> &out) const;
    size_t size() const { return always.size(); }

private:
    std::vector<char> always;                        // per trigger: no piece, always a candidate
    std::vector<std::pair<uint32_t, int>> pieces;    // (piece, trigger), sorted by piece
    std::vector<uint64_t> bits;                      // 2^16 bits: hash of a piece present
};

#endif
