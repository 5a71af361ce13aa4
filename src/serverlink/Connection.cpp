#include "serverlink/Connection.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "serverlink/ConnectionStrings.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/Piece.h"
#include "serverlink/ReplyAwaited.h"
#include "serverlink/ServerText.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <thread>

namespace fenrik {

namespace {

using Clock = std::chrono::steady_clock;

// Control bytes written out as the server writes them, so the text stays one printable line.
std::string ShowControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c < 32) {
            char buf[16];
            std::snprintf(buf, sizeof buf, text::kControlByte, c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string_view HeaderOf(std::string_view frame) {
    auto nul = frame.find('\0');
    return nul == std::string_view::npos ? frame : frame.substr(0, nul);
}

std::string_view DataOf(std::string_view frame) {
    auto nul = frame.find('\0');
    return nul == std::string_view::npos ? std::string_view{} : frame.substr(nul + 1);
}

// The text between the tag's ">" and the following ":" (a callback's id).
std::string_view IdOf(std::string_view header) {
    auto gt = header.find('>');
    if (gt == std::string_view::npos)
        return {};
    auto colon = header.find(':', gt + 1);
    if (colon == std::string_view::npos)
        return {};
    return header.substr(gt + 1, colon - gt - 1);
}

bool IsCountedTag(std::string_view tag) {
    return tag == text::kTagGoOn || tag == text::kTagCallback || tag == text::kTagServerEvent;
}

void AppendCounted(std::string& out, std::string_view head, std::string_view payload) {
    out.reserve(out.size() + head.size() + payload.size() + 24);
    out += head;
    out += ':';
    out += std::to_string(payload.size());
    out += '\0';
    out += payload;
}

std::string CountedRequest(std::string_view head, std::string_view payload) {
    std::string r;
    AppendCounted(r, head, payload);
    return r;
}

std::function<void()>& ReplyWaitHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

void SetReplyWaitHandler(std::function<void()> handler) {
    ReplyWaitHandler() = std::move(handler);
}

std::string_view FrameTag(std::string_view frame) {
    auto lt = frame.find('<');
    auto gt = frame.find('>');
    if (lt == std::string_view::npos || gt == std::string_view::npos || gt < lt)
        return {};
    return frame.substr(lt, gt - lt + 1);
}

// ---- TFrameReader ----

namespace {

// The data length a counted frame's header announces; nullopt when the header is not a counted
// frame's. A count that is no number (or negative) counts as 0.
std::optional<std::size_t> CountOf(std::string_view header) {
    if (!IsCountedTag(FrameTag(header)))
        return std::nullopt;
    std::size_t gt = header.find('>');
    std::size_t colon = header.find(':', gt + 1);
    long long n = colon == std::string_view::npos ? 0 : ServerTextToIntDef(header.substr(colon + 1), 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

} // namespace

TFrameReader::TFrameReader() : buf_(new char[Capacity]) {}

void TFrameReader::Compact() {
    if (start_ == 0)
        return;
    if (start_ != end_)
        std::memmove(buf_.get(), buf_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
}

TFrameReader::TSpans TFrameReader::ReceiveSpans() {
    TSpans s;
    dataSpan_ = 0;
    guessed_ = false;
    Compact();
    if (state_ == rsCounted && end_ == 0 && pending_ > 0) {
        // Room is added as the data arrives, so a false count cannot claim much memory.
        if (filled_ == partialData_.size())
            partialData_.resize(filled_ + std::min(pending_, std::max(filled_, Capacity)));
        dataSpan_ = std::min(partialData_.size() - filled_, pending_);
        s.part[s.count++] = {partialData_.data() + filled_, dataSpan_};
    } else if (state_ == rsNormal && !terminalWanted_ && end_ == 0 && guessCount_ > 0) {
        // The spans add up to the buffer, so a failed guess can always be put back into it.
        guessed_ = true;
        dataSpan_ = std::min(guessCount_, Capacity - guessHeader_);
        if (guessData_.size() < dataSpan_)
            guessData_.resize(dataSpan_);
        s.part[s.count++] = {buf_.get(), guessHeader_};
        s.part[s.count++] = {guessData_.data(), dataSpan_};
        if (std::size_t rest = Capacity - guessHeader_ - dataSpan_)
            s.part[s.count++] = {buf_.get() + guessHeader_, rest};
        return s;
    }
    s.part[s.count++] = {buf_.get() + end_, Capacity - end_};
    return s;
}

void TFrameReader::Received(std::size_t n) {
    if (guessed_) {
        guessed_ = false;
        if (TakeGuess(n))
            return;
        // Another frame: the bytes go back into the buffer in the order they came.
        const std::size_t header = std::min(n, guessHeader_);
        const std::size_t data = std::min(n - header, dataSpan_);
        if (data) {
            std::memmove(buf_.get() + header + data, buf_.get() + header, n - header - data);
            std::memcpy(buf_.get() + header, guessData_.data(), data);
        }
        end_ = n;
        guessCount_ = 0;
        return;
    }
    if (dataSpan_) {
        std::size_t k = std::min(n, dataSpan_);
        filled_ += k;
        pending_ -= k;
        n -= k;
        dataSpan_ = 0;
    }
    end_ += n;
}

bool TFrameReader::TakeGuess(std::size_t n) {
    const std::size_t header = guessHeader_;
    if (n < header || std::memchr(buf_.get(), 0, header) != buf_.get() + header - 1)
        return false;
    const std::size_t data = std::min(n - header, dataSpan_);
    std::optional<std::size_t> count = CountOf(std::string_view(buf_.get(), header - 1));
    // A shorter frame than guessed has bytes of the next one in the data string.
    if (!count || *count < data)
        return false;
    partial_.assign(buf_.get(), header);
    partialData_.swap(guessData_);
    partialData_.resize(std::min(partialData_.size(), *count));
    guessData_.clear();
    filled_ = data;
    pending_ = *count - data;
    start_ = header;
    end_ = n - data;
    state_ = rsCounted;
    return true;
}

void TFrameReader::Recycle(std::string storage) {
    if (storage.size() > guessData_.size() && storage.capacity() <= KeepLimit)
        guessData_.swap(storage);
}

std::size_t TFrameReader::Append(std::string_view bytes) {
    std::size_t n = std::min(bytes.size(), FreeSize());
    if (n) {
        Compact();
        std::memcpy(buf_.get() + end_, bytes.data(), n);
        end_ += n;
    }
    return n;
}

bool TFrameReader::Stuck() const {
    return FreeSize() == 0;
}

void TFrameReader::Clear() {
    start_ = end_ = 0;
    state_ = rsNormal;
    terminalWanted_ = false;
    pending_ = 0;
    partial_.clear();
    partialData_.clear();
    filled_ = 0;
    guessHeader_ = guessCount_ = 0;
    dataSpan_ = 0;
    guessed_ = false;
}

void TFrameReader::SetTerminal(bool on) {
    if (on) {
        if (state_ == rsNormal && start_ == end_)
            state_ = rsTerminal;
        else if (state_ != rsTerminal)
            terminalWanted_ = true;
    } else {
        terminalWanted_ = false;
        if (state_ == rsTerminal)
            state_ = rsNormal;
    }
}

void TFrameReader::BeginCounted(std::size_t len, std::size_t count) {
    pending_ = count;
    partial_.assign(buf_.get() + start_, len);
    partialData_.clear();
    if (count >= DirectSize && !guessData_.empty())
        partialData_.swap(guessData_);
    else
        partialData_.reserve(std::min<std::size_t>(pending_, KeepLimit));
    filled_ = 0;
    start_ += len;
    state_ = rsCounted;
    if (count >= DirectSize) {
        guessHeader_ = len;
        guessCount_ = count;
    }
}

void TFrameReader::TakeData(const char* p, std::size_t n) {
    if (filled_ + n <= partialData_.size()) {
        std::memcpy(partialData_.data() + filled_, p, n);
    } else {
        partialData_.resize(filled_);
        partialData_.append(p, n);
    }
    filled_ += n;
}

bool TFrameReader::Extract(std::string& frame, std::string* data) {
    // Output that was asked for while a frame was half read starts right after that frame.
    auto completed = [this] {
        if (terminalWanted_) {
            terminalWanted_ = false;
            state_ = rsTerminal;
        }
        return true;
    };
    for (;;) {
        const char* p = buf_.get() + start_;
        std::size_t avail = end_ - start_;
        if (state_ == rsCounted) {
            // Counted data streams into the frame, so a frame may be longer than the buffer.
            std::size_t take = std::min(pending_, avail);
            TakeData(p, take);
            start_ += take;
            pending_ -= take;
            if (pending_ > 0)
                return false;
            state_ = rsNormal;
            partialData_.resize(filled_);
            frame.swap(partial_);
            partial_.clear();
            if (data) {
                data->swap(partialData_);
            } else {
                frame += partialData_;
            }
            partialData_.clear();
            filled_ = 0;
            return completed();
        }
        if (avail == 0)
            return false;
        const char* nul = static_cast<const char*>(std::memchr(p, 0, avail));
        if (state_ == rsTerminal) {
            std::size_t len = nul ? static_cast<std::size_t>(nul - p) : avail;
            frame.assign(text::kTagTerminal);
            frame += '\0';
            frame.append(p, len);
            start_ += nul ? len + 1 : len;
            if (nul)
                state_ = rsNormal;
            return true;
        }
        if (!nul)
            return false;
        std::size_t len = static_cast<std::size_t>(nul - p) + 1;
        if (std::optional<std::size_t> count = CountOf(std::string_view(p, len - 1))) {
            BeginCounted(len, *count);
            continue;
        }
        frame.assign(p, len);
        start_ += len;
        return completed();
    }
}

// ---- TMConnect ----

TMConnect::TMConnect()
    : socket_(std::make_unique<TTcpClient>()), nameSpace_(text::kDefaultNameSpace),
      idleContext_(std::make_unique<QObject>()) {
    socket_->OnError = [this](TTcpClient&, int code) { SocketError(code); };
    socket_->OnReadNotify = [this](TTcpClient&) { SocketDataAvailable(); };
}

TMConnect::~TMConnect() {
    if (active_) {
        try {
            Disconnect();
        } catch (...) {
            // Going away anyway; the server ends the job when the socket closes.
        }
    }
    idleContext_.reset();
    socket_.reset();
}

void TMConnect::PropertyLocked() {
    RaiseConnectError(TConnectError::ceCannotChangeProperty);
}

void TMConnect::SetServerAddress(const std::string& v) {
    if (active_)
        return PropertyLocked();
    serverAddress_ = v;
}

void TMConnect::SetNameSpace(const std::string& v) {
    if (active_)
        return PropertyLocked();
    nameSpace_ = v;
}

void TMConnect::SetHost(const std::string& v) {
    if (active_)
        return PropertyLocked();
    host_ = v;
}

void TMConnect::SetServerPort(int v) {
    if (active_)
        return PropertyLocked();
    serverPort_ = v;
}

void TMConnect::SetTimeOut(int minutes) {
    if (minutes > 0)
        timeOut_ = std::min(minutes, 100) * 60000;
}

void TMConnect::SetActive(bool v) {
    if (v == active_)
        return;
    if (!v) {
        Disconnect();
        return;
    }
    if (OnBeginConnect)
        OnBeginConnect(*this);
    try {
        Connect();
    } catch (...) {
        if (OnEndConnect)
            OnEndConnect(*this, active_);
        throw;
    }
    if (OnEndConnect)
        OnEndConnect(*this, active_);
}

void TMConnect::RaiseConnectError(TConnectError code) {
    if (errorHandler_ == TErrorHandler::htException)
        throw EMConnectError(code);
    if (OnConnectError)
        OnConnectError(*this, code);
}

void TMConnect::CheckActive() {
    if (!active_)
        RaiseConnectError(TConnectError::ceNotConnected);
}

EReplyAwaited::EReplyAwaited()
    : EMConnectError(text::kRequestStillWaiting, static_cast<int>(TConnectError::ceDataNotSended)) {}

void TMConnect::CheckNotWaiting() {
    if (waiting_ > 0)
        throw EReplyAwaited();
}

void TMConnect::RunWaitHandler() {
    struct Depth {
        int& n;
        explicit Depth(int& d) : n(d) { ++n; }
        ~Depth() { --n; }
    } depth(waiting_);
    ReplyWaitHandler()();
}

void TMConnect::Drop() {
    // A session that ends here, and not by the user's disconnect, is a lost link.
    if (active_)
        lost_ = true;
    socket_->Close();
    active_ = false;
    reader_.Clear();
}

void TMConnect::SocketError(int code) {
    Drop();
    throw ETarvelUserError(SocketErrorMessage(code));
}

void TMConnect::SetBusy(bool busy) {
    if (busy)
        ++busy_;
    else if (busy_ > 0)
        --busy_;
    try {
        if (!socket_->SetBlockMode(busy_ > 0 ? bmBlocking : bmNonBlocking))
            ShowMessage(text::kFailedToChangeBlockMode);
    } catch (...) {
        ShowMessage(text::kFailedToChangeBlockMode);
    }
    // Pushes that came in behind a reply are read now, not at the next notification.
    if (busy_ == 0 && active_ && reader_.Pending())
        ScheduleIdleData();
}

// ---- connecting ----

void TMConnect::OpenSocket() {
    socket_->Close();
    reader_.Clear();
    socket_->SetRemotePort(std::to_string(serverPort_));
    if (!host_.empty())
        socket_->SetRemoteHost(host_);
    else if (!serverAddress_.empty())
        socket_->SetRemoteHost(serverAddress_);
    socket_->SetBlockMode(bmBlocking);
    socket_->Open();
}

void TMConnect::Connect() {
    CheckNotWaiting();
    // The namespace is a field of the connect request: a ":" or a NUL in it would shift the others.
    CheckServerName(TServerName::NameSpace, nameSpace_);
    BusyGuard busy(*this);
    jobName_.clear();
    versionText_.reset();
    OpenSocket();

    std::string request = text::kReqConnect + nameSpace_;
    if (authorization_.Active) {
        TCacheList list;
        list.Build({authorization_.UserName, authorization_.Password, authorization_.Application});
        SendBuffer(CountedRequest(request, list.Text()));
        // The credentials are not kept: the last request text can end up in a message.
        lastRequest_ = request;
    } else {
        request += '\0';
        SendRequest(request);
    }
    std::string frame = ReceiveFrame();

    std::string reply = frame;
    auto lt = reply.find('<');
    if (lt != std::string::npos)
        reply.erase(0, lt);
    if (!reply.empty())
        reply.pop_back();
    TCachePiece pieces(reply, ':');

    if (pieces.Count() == 1) {
        struct Refusal {
            const char* text;
            TConnectError code;
        };
        static const Refusal refusals[] = {
            {text::kTagInvalidType, TConnectError::ceInvalidType},
            {text::kTagNoJob, TConnectError::ceNoJob},
            {text::kTagNoLicense, TConnectError::ceNoServerLicense},
            {text::kTagNoSession, TConnectError::ceNoSession},
            {text::kTagConnect, TConnectError::ceUnknown},
        };
        TConnectError code = TConnectError::ceBadFormat;
        cacheError_ = text::kUnknownFormat;
        for (const Refusal& r : refusals) {
            if (reply.compare(0, std::strlen(r.text), r.text) == 0) {
                cacheError_ = r.text;
                code = r.code;
                break;
            }
        }
        Drop();
        RaiseConnectError(code);
        return;
    }
    if (pieces.Count() == 2 && pieces.GetPiece(0) == text::kTagOk) {
        sessionId_ = pieces.GetPiece(1);
        sessionPort_ = TTcpClient::LookupPort(socket_->RemotePort());
        active_ = socket_->Connected();
        Login();
        return;
    }
    if (pieces.Count() == 3 && pieces.GetPiece(0) == text::kTagConnect) {
        // Redirect: the job waits on another port of the same host.
        socket_->Close();
        reader_.Clear();
        socket_->SetRemotePort(pieces.GetPiece(1));
        sessionId_ = pieces.GetPiece(2);
        sessionPort_ = TTcpClient::LookupPort(socket_->RemotePort());
        socket_->Open();
        active_ = socket_->Connected();
        Login();
        return;
    }
    Drop();
}

void TMConnect::Login() {
    if (!active_)
        return;
    active_ = false;
    SendRequest(text::kReqLogin + sessionId_ + '\0');
    std::string frame = ReceiveFrame();
    std::string_view tag = FrameTag(HeaderOf(frame));
    if (tag == text::kTagOk) {
        std::string_view header = HeaderOf(frame);
        auto colon = header.find(':');
        jobName_ = colon == std::string_view::npos ? std::string() : std::string(header.substr(colon + 1));
        active_ = true;
        lost_ = false;
        SendClientInfo();
        return;
    }
    Drop();
    RaiseConnectError(tag == text::kTagInvalidType ? TConnectError::ceInvalidType
                                                   : TConnectError::ceBadFormat);
}

void TMConnect::SendClientInfo() {
    // The address the server sees us by, not whatever the host name resolves to first.
    Request(text::kReqClientInfo, {socket_->LocalAddress()});
}

void TMConnect::Disconnect() {
    CheckNotWaiting();
    BusyGuard busy(*this);
    // Closing is the user's: a link that was lost stays lost until a login succeeds, one that was
    // not is not lost now.
    const bool lost = LinkLost();
    if (socket_->Active())
        SendBuffer(text::kReqQuit);
    Drop();
    lost_ = lost;
}

bool TMConnect::LinkLost() const {
    // A server that closed the connection between requests leaves the session active on a closed
    // socket.
    return lost_ || (active_ && !socket_->Active());
}

void TMConnect::LoseLink() {
    Drop();
    // One failure, one message: raised once, where the request is, never as a box in its middle.
    throw EMConnectError(text::kServerDoesNotRespond, static_cast<int>(TConnectError::ceSocketNotConnected));
}

// ---- sending and receiving ----

void TMConnect::SendBuffer(std::string_view bytes) {
    // A fresh TCP connection without connect and login means nothing to the listener, so a
    // closed socket is reported, not reopened.
    if (!socket_->Active()) {
        Drop();
        RaiseConnectError(TConnectError::ceSocketNotConnected);
        return;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        long n = socket_->SendBuf(bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            Drop();
            RaiseConnectError(TConnectError::ceSocketNotConnected);
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

void TMConnect::SendRequest(std::string request) {
    lastRequest_ = std::move(request);
    SendBuffer(lastRequest_);
}

std::string TMConnect::ReceiveFrame(std::string* data) {
    std::string frame;
    if (reader_.Extract(frame, data))
        return frame;
    if (!socket_->Active())
        return frame; // already reported by the send

    // The clock is read only when a wait brought nothing: the time of the last data is then the
    // first such moment after it, which keeps clock reads off the path of a healthy reply.
    const double limit = timeOut_ / 200.0;
    std::optional<Clock::time_point> last;
    // With a wait handler the wait comes in slices, the handler running between them; the time-out
    // counts from the start of the silence. A reply that trickles in lets it run as often.
    const bool sliced = ReplyWaitHandler() && timeOut_ > kReplyWaitSliceMs;
    const int wait = sliced ? kReplyWaitSliceMs : timeOut_;
    const auto slice = std::chrono::milliseconds(kReplyWaitSliceMs);
    std::optional<Clock::time_point> silentSince, handled;
    for (;;) {
        // The receive itself waits for the data: a receive of nothing is the peer's close.
        if (reader_.Stuck())
            LoseLink(); // no frame end within the whole buffer: the reply is broken
        TFrameReader::TSpans spans = reader_.ReceiveSpans();
        bool silent = false;
        long n = socket_->ReceiveBufsWithin({spans.part.data(), spans.count}, wait, silent);
        const bool ready = !silent;
        if (n > 0) {
            last.reset();
            silentSince.reset();
            reader_.Received(static_cast<std::size_t>(n));
            if (reader_.Extract(frame, data))
                return frame;
            if (sliced) {
                const auto now = Clock::now();
                if (!handled)
                    handled = now;
                if (now - *handled >= slice) {
                    RunWaitHandler();
                    handled = Clock::now();
                }
            }
            continue;
        }
        if (!socket_->Active())
            return {};
        auto now = Clock::now();
        if (sliced && !ready) {
            if (!silentSince)
                silentSince = now - slice;
            if (now - *silentSince < std::chrono::milliseconds(timeOut_)) {
                RunWaitHandler();
                handled = Clock::now();
                continue;
            }
            last = *silentSince; // silent for the whole time-out
        }
        if (!last)
            last = ready ? now : now - std::chrono::milliseconds(timeOut_); // a silent wait lasted TimeOut
        double idle = std::chrono::duration<double, std::milli>(now - *last).count();
        // A late reply must never be read as the answer to the next request.
        if (idle > limit)
            LoseLink();
        // A closed or failing socket reports at once; wait out the grace period without spinning.
        std::this_thread::sleep_for(
            std::chrono::duration<double, std::milli>(std::min(limit - idle + 0.1, 10.0)));
    }
}

void TMConnect::AnswerCallback(const std::string& id, const std::string& answer) {
    BusyGuard busy(*this);
    SendRequest(CountedRequest(text::kTagCallback + id, answer));
}

void TMConnect::HandlePush(const std::string& frame, std::string* lastPayload,
                           std::exception_ptr& handlerFailed) {
    std::string_view header = HeaderOf(frame);
    std::string_view tag = FrameTag(header);
    std::string id(IdOf(header));
    std::string data(DataOf(frame));
    bool answer = ServerTextToIntDef(id, 0) >= 1;
    std::string result;
    bool handled = true;
    try {
        if (tag == text::kTagCallback) {
            if (OnCallback)
                OnCallback(*this, data, result);
        } else if (tag == text::kTagServerEvent) {
            TCacheList list;
            list.SetText(data);
            if (OnServerEvent)
                OnServerEvent(*this, list.GetItem(1), list.GetItem(2));
        } else {
            return;
        }
    } catch (...) {
        if (!handlerFailed)
            handlerFailed = std::current_exception();
        handled = false;
        result.clear();
    }
    // The server waits for the answer whatever the handler did; events get an empty one.
    if (answer)
        AnswerCallback(id, tag == text::kTagCallback ? result : std::string());
    if (handled && lastPayload)
        *lastPayload = data;
}

std::string TMConnect::Transact() {
    SendBuffer(lastRequest_);
    std::string result;
    int groups = 0;
    bool stopped = false; // a group handler cleared Continue: the rest is read and dropped
    std::string lastPayload;
    bool hadPayload = false;
    std::exception_ptr handlerFailed; // raised once the reply has been read to its end

    auto guarded = [&](auto&& call) {
        try {
            call();
        } catch (...) {
            if (!handlerFailed)
                handlerFailed = std::current_exception();
            stopped = true;
        }
    };

    for (;;) {
        // A group's data comes apart from its header, so it reaches the result without a copy.
        std::string data;
        std::string frame = ReceiveFrame(&data);
        if (frame.size() == 1 && frame[0] == '\0')
            continue;
        std::string_view tag = FrameTag(HeaderOf(frame));
        if (tag == text::kTagTerminal) {
            if (OnTerminalOutput)
                guarded([&] { OnTerminalOutput(*this, std::string(DataOf(frame))); });
            continue;
        }
        if (tag == text::kTagOk)
            break;
        if (tag == text::kTagGoOn) {
            if (stopped)
                continue;
            if (groups++ > 0 && OnGroupRead) {
                bool cont = true;
                guarded([&] { OnGroupRead(*this, result, cont); });
                if (!cont)
                    stopped = true;
            }
            if (!handlerFailed)
                result = std::move(data);
            continue;
        }
        // Every other frame is whole again; the tag is read anew, as the frame may have moved.
        frame += data;
        tag = FrameTag(HeaderOf(frame));
        if (tag == text::kTagCallback || tag == text::kTagServerEvent) {
            std::exception_ptr failed;
            HandlePush(frame, &lastPayload, failed);
            if (failed) {
                handlerFailed = handlerFailed ? handlerFailed : failed;
                stopped = true;
            } else {
                hadPayload = true;
            }
            continue;
        }

        // An error frame, or the empty frame a time-out leaves. A handler's own failure comes first.
        if (handlerFailed)
            std::rethrow_exception(handlerFailed);
        std::string shown = frame;
        if (!shown.empty() && shown.back() == '\0')
            shown.pop_back(); // the message is a C string; the NUL would hide the rest
        if (frame.find(text::kBreakFlowMark) != std::string::npos && !raiseBreakFlowError_) {
            result = frame;
            break;
        }
        std::string description;
        if (hadPayload)
            description = text::kLastCallback + ShowControls(lastPayload);
        description += text::kLastCommand + ShowControls(lastRequest_);
        throw EMConnectError(Format(text::kInternalCacheError, {shown, description}), 0);
    }
    if (handlerFailed)
        std::rethrow_exception(handlerFailed);
    return result;
}

std::string TMConnect::Request(const char* command, std::initializer_list<std::string_view> args) {
    CheckNotWaiting();
    CheckActive();
    BusyGuard busy(*this);
    // The arguments of a request are few: no allocation for their list.
    std::array<TListValue, 2> few;
    std::vector<TListValue> many(args.size() > few.size() ? args.size() : 0);
    std::span<TListValue> values =
        many.empty() ? std::span<TListValue>(few.data(), args.size()) : std::span<TListValue>(many);
    std::transform(args.begin(), args.end(), values.begin(),
                   [](std::string_view a) { return std::string(a); });
    TCacheList list;
    list.Build(values);
    // Written into the last request's own storage, which a long session keeps.
    lastRequest_.clear();
    AppendCounted(lastRequest_, command, list.Text());
    return Transact();
}

std::string TMConnect::GetValue(const std::string& expression) {
    return Request(text::kReqGetValue, {expression});
}

void TMConnect::GetValueInto(const std::string& expression, std::string& value) {
    if (&value == &expression) {
        // Asking for the value of the old value: the text is needed after its storage is gone.
        const std::string copy = expression;
        return GetValueInto(copy, value);
    }
    reader_.Recycle(std::move(value));
    value.clear();
    value = GetValue(expression);
}

std::string TMConnect::SetValue(const std::string& name, const std::string& value) {
    return Request(text::kReqSetValue, {name, value});
}

std::string TMConnect::Execute(const std::string& commandLine) {
    return Request(text::kReqExecute, {commandLine});
}

std::string TMConnect::Kill(const std::string& name) {
    return Request(text::kReqKill, {name});
}

std::string TMConnect::FetchGroups(const std::string& expression) {
    return Request(text::kReqFetchGroups, {expression});
}

std::string TMConnect::ExecuteTerminal(const std::string& commandLine) {
    bool previous = reader_.Terminal();
    reader_.SetTerminal(true);
    struct Restore {
        TFrameReader& r;
        bool previous;
        ~Restore() { r.SetTerminal(previous); }
    } restore{reader_, previous};
    return Request(text::kReqTerminal, {commandLine});
}

int TMConnect::GetServerVersion() {
    return ServerMajorVersion(ServerVersionAnswer(*this));
}

std::string TMConnect::ServerVersionText() {
    if (!versionText_)
        versionText_ = TServerRequests::ServerVersionText();
    return *versionText_;
}

// ---- pushes between requests ----

void TMConnect::SocketDataAvailable() {
    if (IsBusy())
        return;
    // Exceptions never cross the event loop: the failure is shown here.
    try {
        if (reader_.Stuck()) {
            Drop();
            return;
        }
        reader_.Append(socket_->ReceiveAll(reader_.FreeSize()));
        HandleIdleData();
    } catch (const std::exception& e) {
        ShowErrorMsg(e.what());
    }
}

void TMConnect::HandleIdleData() {
    std::string frame;
    std::exception_ptr failed;
    // Frames other than pushes have no request to belong to and are dropped.
    while (active_ && !IsBusy() && reader_.Extract(frame))
        HandlePush(frame, nullptr, failed);
    if (failed)
        std::rethrow_exception(failed);
}

void TMConnect::ScheduleIdleData() {
    if (idleScheduled_ || !idleContext_ || !QAbstractEventDispatcher::instance())
        return;
    idleScheduled_ = true;
    QMetaObject::invokeMethod(
        idleContext_.get(),
        [this] {
            idleScheduled_ = false;
            try {
                HandleIdleData();
            } catch (const std::exception& e) {
                ShowErrorMsg(e.what());
            }
        },
        Qt::QueuedConnection);
}

} // namespace fenrik
