// The downloader's reader of HTTP answers: every answer of the table is fed
// whole and then split at every byte (reads end anywhere on a real socket),
// and must end in the same state with the same body.
#include <gtest/gtest.h>

#include <string>

#include "vesk_http_client.h"

namespace {

struct outcome {
    vesk_http_response::state_t state;
    int status;
    std::string body;
    bool ok;
};

outcome read_answer(const std::string &answer, size_t split, bool closed)
{
    std::string body;
    vesk_http_response r([&](const char *data, size_t size) {
        body.append(data, size);
        return true;
    });
    r.feed(answer.data(), split);
    r.feed(answer.data() + split, answer.size() - split);
    if (closed)
        r.finish();
    return {r.state(), r.status(), body, r.complete_ok()};
}

struct answer_case {
    const char *name;
    std::string answer;
    vesk_http_response::state_t state;  // after the close
    int status;
    std::string body;  // what reached the sink
};

TEST(HttpResponse, AnswersSplitAnywhere)
{
    using R = vesk_http_response;
    const std::string big_head = "HTTP/1.0 200 OK\r\nX: " + std::string(R::max_head_bytes, 'a') + "\r\n\r\nbody";
    const answer_case cases[] = {
        {"length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nOggS!", R::DONE, 200, "OggS!"},
        {"no length, ends at the close", "HTTP/1.1 200 OK\r\n\r\nabc", R::DONE, 200, "abc"},
        {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nhi", R::DONE, 200, "hi"},
        {"name in any case, blanks around the value", "HTTP/1.0 200 OK\r\ncontent-length:\t 3 \r\n\r\nabc",
         R::DONE, 200, "abc"},
        {"bytes above 127 in a header", "HTTP/1.0 200 OK\r\nX-Note: caf\xe9 \xff\r\nContent-Length: 1\r\n\r\nz",
         R::DONE, 200, "z"},
        {"a line without a colon is ignored", "HTTP/1.0 200 OK\r\nnonsense\r\n\r\nz", R::DONE, 200, "z"},
        {"same length twice", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nz", R::DONE, 200,
         "z"},
        {"404 with its page", "HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", R::DONE, 404, "no!"},
        {"empty body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", R::DONE, 200, ""},
        {"body short of its length", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", R::FAILED, 200, "abc"},
        {"body longer than its length", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabc", R::FAILED, 200, "?"},
        {"head cut in a header", "HTTP/1.0 200 OK\r\nContent-Len", R::FAILED, 200, ""},
        {"head cut before its blank line", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n", R::FAILED, 200, ""},
        {"cut in the status line", "HTTP/1.0 20", R::FAILED, -1, ""},
        {"nothing at all", "", R::FAILED, -1, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\nxyz", R::FAILED, -1, ""},
        {"status of two digits", "HTTP/1.0 20 OK\r\n\r\nxyz", R::FAILED, -1, ""},
        {"length with a sign", "HTTP/1.0 200 OK\r\nContent-Length: +5\r\n\r\nabcde", R::FAILED, 200, ""},
        {"length too long to count", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nx", R::FAILED,
         200, ""},
        {"two different lengths", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", R::FAILED,
         200, ""},
        {"head over the limit", big_head, R::FAILED, 200, ""},
    };
    for (const answer_case &c : cases) {
        for (size_t split = 0; split <= c.answer.size(); split++) {
            const outcome o = read_answer(c.answer, split, true);
            ASSERT_EQ(o.state, c.state) << c.name << ", split at " << split;
            EXPECT_EQ(o.status, c.status) << c.name;
            if (c.body != "?") {  // where the excess is found depends on the split
                ASSERT_EQ(o.body, c.body) << c.name << ", split at " << split;
            }
            EXPECT_EQ(o.ok, c.state == R::DONE && c.status == 200) << c.name;
            if (c.answer.size() > 2000)
                split += 997;  // the long head: a few splits are enough
        }
    }
}

// An answer ends with the connection: until then a byte more could still
// come and show that the body is not the one announced.
TEST(HttpResponse, CompleteOnlyAtTheClose)
{
    EXPECT_EQ(read_answer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nab", 0, false).state, vesk_http_response::BODY);
    EXPECT_EQ(read_answer("HTTP/1.0 200 OK\r\n\r\nab", 0, false).state, vesk_http_response::BODY);
    EXPECT_EQ(read_answer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nab", 0, true).state, vesk_http_response::DONE);
}

// A sink that refuses (a full disk) fails the transfer at once.
TEST(HttpResponse, RefusingSinkFails)
{
    int calls = 0;
    vesk_http_response r([&](const char *, size_t) { return ++calls > 1 ? true : false; });
    const std::string answer = "HTTP/1.0 200 OK\r\n\r\nabc";
    r.feed(answer.data(), answer.size() - 1);
    r.feed(answer.data() + answer.size() - 1, 1);
    r.finish();
    EXPECT_EQ(r.state(), vesk_http_response::FAILED);
    EXPECT_EQ(calls, 1);
}

} // namespace
