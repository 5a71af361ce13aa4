/*
 * Replays a recorded exchange: ReadTranscript turns the text into steps, and TranscriptServer
 * answers the nth request from the nth step if both read the same. TranscriptLine gives requests
 * the form of the transcript's lines, both when answering and when FirstDifference compares the
 * whole exchange afterwards. Requests without such a form take no step and do not show in the
 * comparison.
 */
#include "support/Transcript.h"

#include "serverlink/ListCodec.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fenrik::test {

namespace {

// A file that cannot be opened reads as empty, which gives a transcript without steps.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// After a backslash, r and n become control characters and any other character stands for itself;
// a lone backslash at the end is kept.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The body of $lb("a",,5) becomes the string a, an element without a value and the integer 5. Any
// other text is returned unchanged.
std::string EncodeAnswer(const std::string& answer) {
    if (!answer.starts_with("$lb(") || !answer.ends_with(")"))
        return answer;
    std::vector<TListValue> values;
    std::string_view body(answer);
    body = body.substr(4, body.size() - 5);
    std::size_t i = 0;
    // The bound includes the end, so that an empty body still yields one element without a value.
    while (i <= body.size()) {
        if (i < body.size() && body[i] == '"') {
            std::string s;
            for (++i; i < body.size(); ++i) {
                // A doubled quote is one quote in the text, a single one ends it: "a""b" reads as
                // a"b.
                if (body[i] == '"') {
                    if (i + 1 < body.size() && body[i + 1] == '"') {
                        s += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    s += body[i];
                }
            }
            values.emplace_back(s);
        } else {
            std::size_t end = body.find(',', i);
            std::string_view item = body.substr(i, end == std::string_view::npos ? end : end - i);
            if (item.empty())
                values.emplace_back(std::monostate{});
            else
                values.emplace_back(static_cast<std::int64_t>(std::stoll(std::string(item))));
            i += item.size();
        }
        if (i >= body.size())
            break;
        ++i; // the comma
    }
    TCacheList list;
    list.Build(values);
    return list.Text();
}

std::vector<TStep> ReadTranscript(const std::string& path) {
    std::vector<TStep> steps;
    std::istringstream in(ReadAll(path));
    std::string line;
    while (std::getline(in, line)) {
        // An answer belongs to the step above it, so a request line must come first. Escapes are
        // resolved before the list is encoded, so they work inside its strings too.
        if (line.starts_with("= ")) {
            steps.back().answer = EncodeAnswer(Unescape(line.substr(2)));
            continue;
        }
        // Blank lines become steps as well, and no request can match one.
        steps.push_back({Unescape(line), {}});
    }
    return steps;
}

std::string TranscriptLine(const Received& r) {
    if (r.command == "x" && r.args.size() == 1)
        return "x " + r.args[0];
    if (r.command == "t" && r.args.size() == 1)
        return "t " + r.args[0];
    if (r.command == "r" && r.args.size() == 1)
        return "r " + r.args[0];
    if (r.command == "k" && r.args.size() == 1)
        return "k " + r.args[0];
    if (r.command == "w" && r.args.size() == 2)
        return "w " + r.args[0] + "=" + r.args[1];
    return {};
}

TranscriptServer::TranscriptServer(std::vector<TStep> steps) : steps_(std::move(steps)) {
    server.AcceptLogin();
    server.OnRequest([this](const Received& r) -> std::optional<Reply> {
        std::string line = TranscriptLine(r);
        if (line.empty())
            return std::nullopt;
        std::lock_guard lock(mutex_);
        // The step is used up even when the request does not match, so one wrong request leaves
        // the later ones aligned, while an extra one shifts them all.
        const std::size_t i = next_++;
        if (i >= steps_.size() || steps_[i].request != line)
            return Reply(reply::Plain("<UNEXPECTED>"));
        switch (line[0]) {
        case 'r':
            return Reply(reply::Value(steps_[i].answer));
        case 'k':
            return Reply(reply::Value(""));
        case 't':
            // The step's answer is the terminal output that comes before the reply.
            return Reply(steps_[i].answer + std::string(1, '\0') + reply::Value(""));
        // The x and w requests are only acknowledged; an answer in their step is not sent.
        default:
            return Reply(reply::Ok());
        }
    });
}

// Looks at what has arrived so far, so call it when the exchange is over.
std::string TranscriptServer::FirstDifference() const {
    std::vector<std::string> got;
    for (const Received& r : server.ReceivedRequests())
        if (std::string line = TranscriptLine(r); !line.empty())
            got.push_back(line);
    // Runs to the longer of the two: with three steps and two requests, request 3 is reported as
    // sent "(end)".
    for (std::size_t i = 0; i < std::max(got.size(), steps_.size()); ++i) {
        std::string want = i < steps_.size() ? steps_[i].request : "(end)";
        std::string have = i < got.size() ? got[i] : "(end)";
        if (want != have)
            return "request " + std::to_string(i + 1) + "\n  expected: " + want + "\n  sent:     " + have;
    }
    return {};
}

} // namespace fenrik::test
