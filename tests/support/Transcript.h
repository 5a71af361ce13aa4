#pragma once
// Golden transcripts of a server exchange. A transcript lists the requests in order, one per line:
// "x <command>", "t <command>" (with terminal output, the output on the next line as "= <output>"),
// "r <expression>" (its answer on the next line as "= <answer>"), "k <name>", "w <name>=<value>". Texts use
// \r, \n and \\ escapes; an answer written $lb(...) is sent as that $LIST of "strings" and integers. The
// transcript server answers each request with its step while the request is the one expected, and tells where
// the requests part from the transcript.

#include "support/FakeServer.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik::test {

std::string Unescape(std::string_view text);
// An answer as the wire carries it: a $lb(...) text becomes that $LIST.
std::string EncodeAnswer(const std::string& answer);

struct TStep {
    std::string request; // "x ...", "r ...", "k ...", "w name=value"
    std::string answer;  // the encoded answer of an "r" step
};

std::vector<TStep> ReadTranscript(const std::string& path);
// The request as a transcript line; empty for the connection's own (login and the like).
std::string TranscriptLine(const Received& r);

// Answers each request with its step of the transcript while the request is the one expected;
// anything else gets an error frame.
class TranscriptServer {
public:
    explicit TranscriptServer(std::vector<TStep> steps);

    // Empty when the requests received are the transcript's, else where they part.
    std::string FirstDifference() const;

    FakeServer server;

private:
    std::vector<TStep> steps_;
    mutable std::mutex mutex_;
    std::size_t next_ = 0;
};

} // namespace fenrik::test
