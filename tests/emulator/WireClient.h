#pragma once
// A deliberately small client of the listener's wire protocol, written apart from the program's own
// connection code so that the two cannot share a fault.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace fenrik::test {

// Request $LIST of text elements (the tests only send texts).
inline std::string ListOf(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) {
        std::size_t n = s.size() + 1;
        if (n + 1 <= 255) {
            out += static_cast<char>(n + 1);
        } else {
            out += '\0';
            out += static_cast<char>(n & 0xFF);
            out += static_cast<char>(n >> 8);
        }
        out += '\x01';
        out += s;
    }
    return out;
}

// Splits a $LIST into element texts (strings and non-negative integers are enough here).
inline std::vector<std::string> ListItems(const std::string& list) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < list.size()) {
        unsigned char l = static_cast<unsigned char>(list[pos]);
        std::size_t head = 1, total = l;
        if (l == 0) {
            total = (static_cast<unsigned char>(list[pos + 1]) |
                     (static_cast<unsigned char>(list[pos + 2]) << 8)) +
                    3u;
            head = 3;
        }
        if (total == 1) {
            out.emplace_back();
        } else {
            char type = list[pos + head];
            std::string data = list.substr(pos + head + 1, total - head - 1);
            if (type == 4) {
                unsigned long long v = 0;
                for (std::size_t i = data.size(); i-- > 0;)
                    v = (v << 8) | static_cast<unsigned char>(data[i]);
                out.push_back(std::to_string(v));
            } else {
                out.push_back(data);
            }
        }
        pos += total;
    }
    return out;
}

struct WireFrame {
    std::string tag;  // "<OK>", "<GO ON>", an error name ...
    std::string text; // the whole plain frame without its NUL, or the header of a counted one
    std::string data; // the counted bytes
};

class WireClient {
public:
    // A bound on waiting for a reply, not a figure: sanitizer builds on a loaded machine run the
    // heavier requests for seconds, and a failing test is the only one that waits this long.
    static constexpr int kReplyWaitMs = 30000;

    WireClient() = default;
    explicit WireClient(int port) { Open(port); }
    ~WireClient() { Close(); }
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    void Open(int port) {
        Close();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("connect failed");
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        buf_.clear();
    }
    int Fd() const { return fd_; }
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    void Send(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("send failed");
            done += static_cast<std::size_t>(n);
        }
    }

    // Bytes up to and including the next NUL (terminal output), or throws on time-out.
    std::string ReadToNul(int timeoutMs = kReplyWaitMs) {
        for (;;) {
            std::size_t nul = buf_.find('\0');
            if (nul != std::string::npos) {
                std::string s = buf_.substr(0, nul);
                buf_.erase(0, nul + 1);
                return s;
            }
            Fill(timeoutMs);
        }
    }

    WireFrame ReadFrame(int timeoutMs = kReplyWaitMs) {
        WireFrame f;
        f.text = ReadToNul(timeoutMs);
        std::size_t lt = f.text.find('<'), gt = f.text.find('>');
        if (lt != std::string::npos && gt != std::string::npos && gt > lt)
            f.tag = f.text.substr(lt, gt - lt + 1);
        if (f.tag == "<GO ON>" || f.tag == "<CALLBACK>" || f.tag == "<ONMSGCALLBACK>") {
            std::size_t n = std::stoul(f.text.substr(f.text.find(':', gt) + 1));
            while (buf_.size() < n)
                Fill(timeoutMs);
            f.data = buf_.substr(0, n);
            buf_.erase(0, n);
        }
        return f;
    }

    // Whether anything arrives within the time.
    bool Quiet(int ms) {
        if (!buf_.empty())
            return false;
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) == 0;
    }

    // Waits until the server closes the connection, dropping what arrives meanwhile; false when it
    // stays open for the whole time.
    bool WaitClosed(int timeoutMs = kReplyWaitMs) {
        buf_.clear();
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return false;
            char b[4096];
            if (::recv(fd_, b, sizeof b, 0) <= 0)
                return true;
        }
    }

    // Connect and login; returns the job number text.
    std::string Login(const std::string& ns = "USER", const std::vector<std::string>* credentials = nullptr) {
        if (credentials) {
            std::string list = ListOf(*credentials);
            Send("QX:cr:" + ns + ":" + std::to_string(list.size()) + std::string(1, '\0') + list);
        } else {
            Send("QX:cr:" + ns + std::string(1, '\0'));
        }
        WireFrame c = ReadFrame();
        if (c.text.rfind("<OK>:", 0) != 0)
            throw std::runtime_error("connect refused: " + c.text);
        Send("lg:" + c.text.substr(5) + std::string(1, '\0'));
        WireFrame l = ReadFrame();
        if (l.text.rfind("<OK>:", 0) != 0)
            throw std::runtime_error("login refused: " + l.text);
        return l.text.substr(5);
    }

    void SendRequest(const std::string& kind, const std::vector<std::string>& args) {
        std::string list = ListOf(args);
        Send(kind + ":" + std::to_string(list.size()) + std::string(1, '\0') + list);
    }

    // Frames of one reply up to "<OK>" or an error frame (inclusive).
    std::vector<WireFrame> Reply() {
        std::vector<WireFrame> frames;
        for (;;) {
            frames.push_back(ReadFrame());
            const std::string& t = frames.back().tag;
            if (t != "<GO ON>" && t != "<CALLBACK>" && t != "<ONMSGCALLBACK>")
                return frames;
        }
    }

    // The request's result: the last GO ON data; an error frame's text comes back prefixed with "!".
    std::string Call(const std::string& kind, const std::vector<std::string>& args) {
        SendRequest(kind, args);
        std::vector<WireFrame> frames = Reply();
        if (frames.back().tag != "<OK>")
            return "!" + frames.back().text;
        std::string result;
        for (auto& f : frames)
            if (f.tag == "<GO ON>")
                result = f.data;
        return result;
    }
    std::string Eval(const std::string& expr) { return Call("r", {expr}); }
    std::string Exec(const std::string& cmd) { return Call("x", {cmd}); }

private:
    void Fill(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            throw std::runtime_error("no reply");
        char b[65536];
        ssize_t n = ::recv(fd_, b, sizeof b, 0);
        if (n <= 0)
            throw std::runtime_error("connection closed");
        buf_.append(b, static_cast<std::size_t>(n));
    }

    int fd_ = -1;
    std::string buf_;
};

} // namespace fenrik::test
