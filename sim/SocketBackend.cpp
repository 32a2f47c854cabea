#include "sim/SocketBackend.h"

#include "platform/Clock.h"
#include "platform/usb/RamDownload.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace boardsim {

namespace {

enum class Op : UINT32 {
    Enumerate = 1,
    DeviceInfo,
    Open,
    ControlIn,
    ControlOut,
    BulkOut,
    AbortPipe,
    ResetPipe,
};

// A request; `length` bytes follow for the calls that send data.
struct Request {
    UINT32 op;
    UINT32 index; // device index, or the pipe
    ULONGLONG generation;
    UINT32 length;
    UINT32 timeoutMs;
    BYTE request;
    BYTE pad;
    WORD value;
    WORD wIndex;
    WORD pad2;
    ULONGLONG hostMs; // the program's clock as it made the request
    UINT32 host;      // the program (its process id)
    UINT32 pad3;
};
static_assert(sizeof(Request) == 48);

// The answer; `length` bytes follow (data read, or the device's identity).
struct Answer {
    INT32 status;
    UINT32 count;    // devices present, or bytes moved
    ULONGLONG value; // the generation opened
    UINT32 length;
    UINT32 speed;
};
static_assert(sizeof(Answer) == 24);

constexpr UINT32 kMaxData = 64u << 20; // no single transfer of the system is larger

bool SendAll(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool ReceiveAll(int fd, void *data, size_t size) {
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool AddressOf(const std::string &path, sockaddr_un &address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// ---- The client ---------------------------------------------------------------------------

class Link {
public:
    explicit Link(std::string path) : path_(std::move(path)) {}
    ~Link() {
        for (int fd : idle_)
            ::close(fd);
    }

    // One call: false when the board cannot be reached (it is then as if unplugged).
    bool Call(Request request, const void *out, Answer &answer, std::vector<BYTE> *in) {
        int fd = Take();
        if (fd < 0) return false;
        request.hostMs = GetTickCount64();
        request.host = static_cast<UINT32>(::getpid());
        const bool ok = SendAll(fd, &request, sizeof request) &&
                        (request.length == 0 || !out || SendAll(fd, out, request.length)) &&
                        ReceiveAll(fd, &answer, sizeof answer) && answer.length <= kMaxData &&
                        Receive(fd, answer.length, in);
        if (!ok) {
            ::close(fd);
            return false;
        }
        Give(fd);
        return true;
    }

private:
    static bool Receive(int fd, UINT32 length, std::vector<BYTE> *in) {
        std::vector<BYTE> scratch;
        std::vector<BYTE> &into = in ? *in : scratch;
        into.resize(length);
        return length == 0 || ReceiveAll(fd, into.data(), length);
    }

    int Take() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!idle_.empty()) {
                const int fd = idle_.back();
                idle_.pop_back();
                return fd;
            }
        }
        sockaddr_un address;
        if (!AddressOf(path_, address)) return -1;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void Give(int fd) {
        std::lock_guard<std::mutex> hold(lock_);
        idle_.push_back(fd);
    }

    const std::string path_;
    std::mutex lock_;
    std::vector<int> idle_;
};

Request MakeRequest(Op op, ULONGLONG generation = 0) {
    Request r{};
    r.op = static_cast<UINT32>(op);
    r.generation = generation;
    return r;
}

class SocketDevice : public plat::UsbDevice {
public:
    SocketDevice(std::shared_ptr<Link> link, ULONGLONG generation, plat::UsbDeviceInfo info,
                 plat::UsbSpeed speed)
        : link_(std::move(link)), generation_(generation), info_(info), speed_(speed) {}

    plat::UsbDeviceInfo Info() const override { return info_; }
    plat::UsbSpeed Speed() const override { return speed_; }

    plat::UsbStatus ControlIn(BYTE request, WORD value, WORD index, BYTE *data, WORD length, DWORD,
                              DWORD *transferred) override {
        Request r = Control(Op::ControlIn, request, value, index, length);
        Answer a{};
        std::vector<BYTE> in;
        if (!link_->Call(r, nullptr, a, &in)) return plat::UsbStatus::NoDevice;
        if (data) std::memcpy(data, in.data(), std::min<size_t>(in.size(), length));
        if (transferred) *transferred = a.count;
        return static_cast<plat::UsbStatus>(a.status);
    }
    plat::UsbStatus ControlOut(BYTE request, WORD value, WORD index, const BYTE *data, WORD length,
                               DWORD, DWORD *transferred) override {
        Request r = Control(Op::ControlOut, request, value, index, data ? length : 0);
        Answer a{};
        if (!link_->Call(r, data, a, nullptr)) return plat::UsbStatus::NoDevice;
        if (transferred) *transferred = a.count;
        return static_cast<plat::UsbStatus>(a.status);
    }
    plat::UsbStatus BulkOut(const BYTE *data, size_t length, DWORD timeoutMs,
                            size_t *transferred) override {
        if (!data || length > kMaxData) return plat::UsbStatus::InvalidParam;
        Request r = MakeRequest(Op::BulkOut, generation_);
        r.length = static_cast<UINT32>(length);
        r.timeoutMs = timeoutMs;
        Answer a{};
        if (!link_->Call(r, data, a, nullptr)) return plat::UsbStatus::NoDevice;
        if (transferred) *transferred = a.count;
        return static_cast<plat::UsbStatus>(a.status);
    }
    plat::UsbStatus AbortPipe(plat::UsbPipe pipe) override { return PipeCall(Op::AbortPipe, pipe); }
    plat::UsbStatus ResetPipe(plat::UsbPipe pipe) override { return PipeCall(Op::ResetPipe, pipe); }
    plat::UsbStatus DownloadFirmware(const BYTE *image, size_t length) override {
        auto write = [this](DWORD address, const BYTE *data, WORD size) {
            return ControlOut(plat::kRamWriteRequest, LOWORD(address), HIWORD(address), data, size,
                              0, nullptr);
        };
        return plat::RamDownload(write, image, length);
    }

private:
    Request Control(Op op, BYTE request, WORD value, WORD index, WORD length) const {
        Request r = MakeRequest(op, generation_);
        r.request = request;
        r.value = value;
        r.wIndex = index;
        r.length = length;
        return r;
    }
    plat::UsbStatus PipeCall(Op op, plat::UsbPipe pipe) {
        Request r = MakeRequest(op, generation_);
        r.index = static_cast<UINT32>(pipe);
        Answer a{};
        if (!link_->Call(r, nullptr, a, nullptr)) return plat::UsbStatus::NoDevice;
        return static_cast<plat::UsbStatus>(a.status);
    }

    std::shared_ptr<Link> link_;
    const ULONGLONG generation_;
    const plat::UsbDeviceInfo info_;
    const plat::UsbSpeed speed_;
};

class SocketBackend : public plat::UsbBackend {
public:
    explicit SocketBackend(const std::string &path) : link_(std::make_shared<Link>(path)) {}

    int Enumerate() override {
        Answer a{};
        return link_->Call(MakeRequest(Op::Enumerate), nullptr, a, nullptr) ? int(a.count) : 0;
    }
    bool DeviceInfo(int index, plat::UsbDeviceInfo *info) override {
        Request r = MakeRequest(Op::DeviceInfo);
        r.index = static_cast<UINT32>(index);
        Answer a{};
        std::vector<BYTE> in;
        if (!info || !link_->Call(r, nullptr, a, &in) || a.status != 0 || in.size() != sizeof *info)
            return false;
        std::memcpy(info, in.data(), sizeof *info);
        return true;
    }
    std::shared_ptr<plat::UsbDevice> Open(int index) override {
        Request r = MakeRequest(Op::Open);
        r.index = static_cast<UINT32>(index);
        Answer a{};
        std::vector<BYTE> in;
        plat::UsbDeviceInfo info{};
        if (!link_->Call(r, nullptr, a, &in) || a.status != 0 || in.size() != sizeof info)
            return nullptr;
        std::memcpy(&info, in.data(), sizeof info);
        return std::make_shared<SocketDevice>(link_, a.value, info,
                                              static_cast<plat::UsbSpeed>(a.speed));
    }

private:
    std::shared_ptr<Link> link_;
};

// "simsock:<path>" from ZIRA_USB.
const bool registered = [] {
    plat::UsbRegisterBackend("simsock", [] {
        const char *env = std::getenv("ZIRA_USB");
        const std::string name = env ? env : "";
        const std::string prefix = "simsock:";
        return MakeSocketBackend(name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : "");
    });
    return true;
}();

} // namespace

std::shared_ptr<plat::UsbBackend> MakeSocketBackend(const std::string &path) {
    return std::make_shared<SocketBackend>(path);
}

// ---- The server ---------------------------------------------------------------------------

BoardSocketServer::BoardSocketServer(std::shared_ptr<Board> board, std::string path,
                                     ServedTime time)
    : board_(std::move(board)), path_(std::move(path)), time_(time) {
    sockaddr_un address;
    if (!AddressOf(path_, address)) return;
    ::unlink(path_.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    listener_ = fd;
    acceptor_ = std::thread([this] { Accept(); });
}

BoardSocketServer::~BoardSocketServer() {
    stopping_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    if (listener_ >= 0) ::close(listener_);
    std::vector<std::thread> servers;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (int fd : connections_)
            ::shutdown(fd, SHUT_RDWR);
        servers.swap(servers_);
    }
    for (std::thread &t : servers)
        t.join();
    ::unlink(path_.c_str());
}

void BoardSocketServer::Accept() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 || stopping_) {
            if (fd >= 0) ::close(fd);
            return;
        }
        std::lock_guard<std::mutex> hold(lock_);
        connections_.push_back(fd);
        servers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void BoardSocketServer::Serve(int fd) {
    Board &b = *board_;
    std::vector<BYTE> data;
    for (;;) {
        Request r{};
        if (!ReceiveAll(fd, &r, sizeof r) || r.length > kMaxData) break;
        const Op op = static_cast<Op>(r.op);
        const bool sends = op == Op::ControlOut || op == Op::BulkOut;
        data.assign(sends || op == Op::ControlIn ? r.length : 0, 0);
        if (sends && r.length && !ReceiveAll(fd, data.data(), r.length)) break;
        if (time_ == ServedTime::Host) b.FollowHostClock(r.host, r.hostMs);
        Answer a{};
        std::vector<BYTE> reply;
        plat::UsbStatus status = plat::UsbStatus::Ok;
        switch (op) {
        case Op::Enumerate:
            a.count = b.Present() ? 1 : 0;
            break;
        case Op::DeviceInfo:
        case Op::Open:
            if (r.index != 0 || !b.Present()) {
                status = plat::UsbStatus::NoDevice;
                break;
            }
            {
                const plat::UsbDeviceInfo info = b.Identity();
                const BYTE *p = reinterpret_cast<const BYTE *>(&info);
                reply.assign(p, p + sizeof info);
            }
            a.value = b.Generation();
            a.speed = static_cast<UINT32>(b.Speed());
            break;
        case Op::ControlIn: {
            DWORD moved = 0;
            status = b.ControlIn(r.generation, r.request, r.value, r.wIndex, data.data(),
                                 WORD(r.length), &moved);
            a.count = moved;
            reply.assign(data.begin(), data.begin() + std::min<size_t>(moved, data.size()));
            break;
        }
        case Op::ControlOut: {
            DWORD moved = 0;
            status = b.ControlOut(r.generation, r.request, r.value, r.wIndex,
                                  r.length ? data.data() : nullptr, WORD(r.length), &moved);
            a.count = moved;
            break;
        }
        case Op::BulkOut: {
            size_t moved = 0;
            status = b.BulkOut(r.generation, data.data(), data.size(), r.timeoutMs, &moved);
            a.count = static_cast<UINT32>(moved);
            break;
        }
        case Op::AbortPipe:
            status = b.AbortPipe(r.generation, static_cast<plat::UsbPipe>(r.index));
            break;
        case Op::ResetPipe:
            status = b.ResetPipe(r.generation, static_cast<plat::UsbPipe>(r.index));
            break;
        default:
            status = plat::UsbStatus::NotSupported;
        }
        a.status = static_cast<INT32>(status);
        a.length = static_cast<UINT32>(reply.size());
        if (!SendAll(fd, &a, sizeof a) ||
            (!reply.empty() && !SendAll(fd, reply.data(), reply.size())))
            break;
    }
    std::lock_guard<std::mutex> hold(lock_);
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (*it == fd) {
            connections_.erase(it);
            break;
        }
    ::close(fd);
}

} // namespace boardsim
