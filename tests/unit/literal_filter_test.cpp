#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vesk_literal_filter.h"

namespace {

std::vector<char> run(const vesk_literal_filter &f, const std::string &line)
{
    std::vector<char> out;
    f.candidates(line, out);
    return out;
}

}  // namespace

// A trigger whose phrase is in the line is always a candidate; a trigger
// whose phrase of four bytes or more shares nothing with the line is not;
// short and empty phrases are always candidates. (Phrases that share their
// rarest piece with the line stay candidates: -1 below, either is right.)
TEST(LiteralFilter, CandidatesAreExactlyThePhrasesThatMayBeThere)
{
    vesk_literal_filter f;
    f.build({"bites you", "casts spell number 1 at you", "casts spell number 2 at you", "", "ow", "abcd"});
    struct row {
        const char *line;
        std::vector<int> expected;
    } rows[] = {
        {"The rat bites you hard.", {1, 0, 0, 1, 1, 0}},
        {"Vorn casts spell number 2 at you!", {0, -1, 1, 1, 1, 0}},
        {"Nothing happens.", {0, 0, 0, 1, 1, 0}},
        {"", {0, 0, 0, 1, 1, 0}},
        {"abc", {0, 0, 0, 1, 1, 0}},
        {"abcd", {0, 0, 0, 1, 1, 1}},
        {"xxabcd", {0, 0, 0, 1, 1, 1}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.line);
        const std::vector<char> c = run(f, r.line);
        ASSERT_EQ(c.size(), r.expected.size());
        for (size_t i = 0; i < c.size(); i++) {
            if (r.expected[i] >= 0) {
                EXPECT_EQ(c[i], r.expected[i]) << "phrase " << i;
            }
        }
    }
}

// No false refusals: random phrases cut out of random lines over a small
// alphabet (many shared pieces and hash collisions) are always candidates
// for the lines they came from, and a phrase absent from a line is refused
// at least sometimes (the filter filters).
TEST(LiteralFilter, NeverRefusesALineThatHoldsThePhrase)
{
    std::mt19937 rng(7);
    auto random_text = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; i++)
            s += "ab c\x80"[rng() % 5];
        return s;
    };
    size_t refused = 0;
    for (int round = 0; round < 200; round++) {
        std::vector<std::string> lines, phrases;
        for (int i = 0; i < 20; i++) {
            lines.push_back(random_text(1 + rng() % 60));
            const std::string &l = lines.back();
            const size_t from = rng() % l.size();
            phrases.push_back(l.substr(from, 1 + rng() % 12));
        }
        vesk_literal_filter f;
        f.build(phrases);
        ASSERT_EQ(f.size(), phrases.size());
        for (const std::string &l : lines) {
            const std::vector<char> c = run(f, l);
            for (size_t i = 0; i < phrases.size(); i++) {
                if (l.find(phrases[i]) != std::string::npos) {
                    ASSERT_TRUE(c[i]) << "line \"" << l << "\" phrase \"" << phrases[i] << "\"";
                } else {
                    refused += !c[i];
                }
            }
        }
    }
    EXPECT_GT(refused, 1000u);
}

// Rebuilding replaces what was there.
TEST(LiteralFilter, BuildReplacesTheOldPhrases)
{
    vesk_literal_filter f;
    f.build({"old phrase"});
    f.build({"new phrase", "another"});
    EXPECT_EQ(run(f, "the old one"), (std::vector<char>{0, 0}));
    EXPECT_EQ(run(f, "another")[1], 1);
    EXPECT_EQ(run(f, "the new phrase and another"), (std::vector<char>{1, 1}));
}
