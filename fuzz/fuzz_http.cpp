// The downloader's reader of HTTP answers, the input split into reads at
// points the input's first byte picks. Invariants: the body handed on is
// part of the answer and never longer than an announced length; an answer
// is complete only with status 200, and then its body is the answer's tail;
// the same answer read whole ends the same way.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vesk_http_client.h"

namespace {

struct reading {
    vesk_http_response::state_t state;
    int status;
    long long length;
    std::string body;
    bool ok;
};

reading read(const std::string &answer, unsigned step)
{
    std::string body;
    vesk_http_response r([&](const char *data, size_t size) {
        body.append(data, size);
        return true;
    });
    for (size_t at = 0; at < answer.size();) {
        const size_t n = step ? std::min<size_t>(step, answer.size() - at) : answer.size();
        r.feed(answer.data() + at, n);
        at += n;
        step = step * 7 % 61 + 1;  // reads of changing sizes
    }
    r.finish();
    FUZZ_CHECK(r.state() == vesk_http_response::DONE || r.state() == vesk_http_response::FAILED);
    return {r.state(), r.status(), r.content_length(), body, r.complete_ok()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string answer(reinterpret_cast<const char *>(data) + 1, size - 1);
    const reading split = read(answer, data[0]);
    const reading whole = read(answer, 0);

    for (const reading *r : {&split, &whole}) {
        FUZZ_CHECK(r->body.size() <= answer.size());
        FUZZ_CHECK(answer.find(r->body) != std::string::npos);
        FUZZ_CHECK(r->length < 0 || static_cast<long long>(r->body.size()) <= r->length);
        FUZZ_CHECK(answer.size() - r->body.size() <= vesk_http_response::max_head_bytes || !r->ok);
        if (r->ok) {
            FUZZ_CHECK(r->status == 200);
            FUZZ_CHECK(answer.compare(answer.size() - r->body.size(), r->body.size(), r->body) == 0);
            FUZZ_CHECK(r->length < 0 || static_cast<long long>(r->body.size()) == r->length);
            FUZZ_CHECK(answer.compare(0, 5, "HTTP/") == 0);
        }
    }
    FUZZ_CHECK(split.ok == whole.ok && split.status == whole.status && split.state == whole.state);
    if (whole.ok)
        FUZZ_CHECK(split.body == whole.body);
    return 0;
}
