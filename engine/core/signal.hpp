#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
struct SlotBase {
    bool connected = true;
    virtual ~SlotBase() = default;
};
}  // namespace detail

// Handle of one subscription. Destroying or resetting it disconnects the handler; it is harmless
// after the signal itself is gone. Move-only.
class Connection {
  public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            slot_ = std::move(o.slot_);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto s = slot_.lock()) s->connected = false;
        slot_.reset();
    }
    bool Connected() const {
        auto s = slot_.lock();
        return s && s->connected;
    }
    // Leaves the handler connected for the signal's lifetime.
    void Release() { slot_.reset(); }

  private:
    std::weak_ptr<detail::SlotBase> slot_;
};

// A list of connections owned together (a component's subscriptions).
class ConnectionList {
  public:
    void Add(Connection c) { list_.push_back(std::move(c)); }
    ConnectionList& operator+=(Connection c) {
        Add(std::move(c));
        return *this;
    }
    void Clear() { list_.clear(); }
    size_t Size() const { return list_.size(); }

  private:
    std::vector<Connection> list_;
};

// Multicast event. Handlers run synchronously in connection order over a snapshot taken when the
// emit starts: a handler connected during an emit first runs at the next emit, one disconnected
// during an emit is not called afterwards.
template <class... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection Connect(Handler h) {
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(h);
        Compact();
        slots_.push_back(slot);
        return Connection(slot);
    }

    // Connects for the lifetime of the signal (no handle).
    void ConnectForever(Handler h) { Connect(std::move(h)).Release(); }

    void Emit(Args... args) const {
        if (slots_.empty()) return;
        auto snapshot = slots_;
        for (auto& s : snapshot)
            if (s->connected) s->handler(args...);
    }
    void operator()(Args... args) const { Emit(args...); }

    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& s : slots_)
            if (s->connected) ++n;
        return n;
    }
    bool Empty() const { return ListenerCount() == 0; }
    void DisconnectAll() {
        for (auto& s : slots_)
            s->connected = false;
        slots_.clear();
    }

  private:
    struct Slot : detail::SlotBase {
        Handler handler;
    };
    void Compact() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->connected; });
    }
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace eng
