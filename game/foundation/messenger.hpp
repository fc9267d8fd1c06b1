#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/type_name.hpp"

enum class MessengerMode { DONT_REQUIRE_LISTENER = 0, REQUIRE_LISTENER = 1 };

// A handler with an identity: two handlers are equal when they call the same function on the same
// object, so a handler made anew for a member function removes the one added earlier.
template <class R, class... Args>
class MessageHandler {
  public:
    using Fn = std::function<R(Args...)>;
    MessageHandler(R (*fn)(Args...)) : call_(fn), object_(nullptr) {  // NOLINT(implicit)
        std::memcpy(member_, &fn, sizeof fn);
    }
    template <class C>
    MessageHandler(C* object, R (C::*method)(Args...))
        : call_([object, method](Args... a) { return (object->*method)(a...); }), object_(object) {
        static_assert(sizeof method <= sizeof member_);
        std::memcpy(member_, &method, sizeof method);
    }
    // A callable with an explicit identity key (for example its owner).
    MessageHandler(const void* key, Fn fn) : call_(std::move(fn)), object_(key) {}

    R operator()(Args... a) const { return call_(a...); }
    bool operator==(const MessageHandler& o) const {
        return object_ == o.object_ && std::memcmp(member_, o.member_, sizeof member_) == 0;
    }

  private:
    Fn call_;
    const void* object_;
    unsigned char member_[2 * sizeof(void*)] = {};
};

// The table of named broadcasts shared by every front end. Each name holds one chain of handlers
// that all have one signature.
class MessengerInternal {
  public:
    struct ListenerException : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct BroadcastException : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    static constexpr MessengerMode DEFAULT_MODE = MessengerMode::REQUIRE_LISTENER;

    struct HandlerBase {
        virtual ~HandlerBase() = default;
    };
    template <class H>
    struct Holder : HandlerBase {
        explicit Holder(H h) : handler(std::move(h)) {}
        H handler;
    };
    struct Chain {
        std::type_index signature = typeid(void);
        std::string signatureName;
        std::vector<std::shared_ptr<HandlerBase>> handlers;
    };

    template <class H>
    static void AddListener(const std::string& eventType, H handler) {
        OnListenerAdding(eventType, typeid(H), eng::TypeName<H>());
        eventTable()[eventType].handlers.push_back(std::make_shared<Holder<H>>(std::move(handler)));
    }

    template <class H>
    static void RemoveListener(const std::string& eventType, const H& handler) {
        Chain& chain = OnListenerRemoving(eventType, typeid(H), eng::TypeName<H>());
        auto& list = chain.handlers;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            auto* h = dynamic_cast<Holder<H>*>(it->get());
            if (h && h->handler == handler) {
                list.erase(std::next(it).base());
                break;
            }
        }
        OnListenerRemoved(eventType);
    }

    // Whether a broadcast goes ahead; logs the no-listener line for REQUIRE_LISTENER.
    static bool OnBroadcasting(const std::string& eventType, MessengerMode mode);

    // The snapshot of the name's chain as handlers of type H; empty when the name is unknown.
    template <class H>
    static std::vector<std::shared_ptr<Holder<H>>> GetInvocationList(const std::string& eventType) {
        std::vector<std::shared_ptr<Holder<H>>> out;
        auto it = eventTable().find(eventType);
        if (it == eventTable().end()) return out;
        if (it->second.handlers.empty()) throw CreateBroadcastSignatureException(eventType);
        for (auto& h : it->second.handlers) {
            auto typed = std::dynamic_pointer_cast<Holder<H>>(h);
            if (!typed) throw CreateBroadcastSignatureException(eventType);
            out.push_back(std::move(typed));
        }
        return out;
    }

    static BroadcastException CreateBroadcastSignatureException(const std::string& eventType);
    static bool Knows(const std::string& eventType) { return eventTable().count(eventType) != 0; }

  private:
    static std::map<std::string, Chain>& eventTable();
    static void OnListenerAdding(const std::string& eventType, std::type_index sig,
                                 const std::string& sigName);
    static Chain& OnListenerRemoving(const std::string& eventType, std::type_index sig,
                                     const std::string& sigName);
    static void OnListenerRemoved(const std::string& eventType);
};

// Named broadcasts with the arguments Args... (none to three). Handlers run synchronously, in
// registration order, over a snapshot taken when the broadcast starts: handlers added or removed
// by a running broadcast take effect from the next one. A handler's exception ends the broadcast
// and reaches the broadcaster.
template <class... Args>
class Messenger {
  public:
    using Handler = MessageHandler<void, Args...>;
    template <class TReturn>
    using ReturnHandler = MessageHandler<TReturn, Args...>;

    static void AddListener(const std::string& eventType, Handler handler) {
        MessengerInternal::AddListener(eventType, std::move(handler));
    }
    template <class TReturn>
    static void AddListener(const std::string& eventType, ReturnHandler<TReturn> handler) {
        MessengerInternal::AddListener(eventType, std::move(handler));
    }
    static void RemoveListener(const std::string& eventType, const Handler& handler) {
        MessengerInternal::RemoveListener(eventType, handler);
    }
    template <class TReturn>
    static void RemoveListener(const std::string& eventType,
                               const ReturnHandler<TReturn>& handler) {
        MessengerInternal::RemoveListener(eventType, handler);
    }

    static void Broadcast(const std::string& eventType, Args... args,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        if (!MessengerInternal::OnBroadcasting(eventType, mode)) return;
        for (auto& h : MessengerInternal::GetInvocationList<Handler>(eventType))
            h->handler(args...);
    }

    template <class TReturn>
    static void Broadcast(const std::string& eventType, Args... args,
                          const std::function<void(TReturn)>& returnCall,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        if (!MessengerInternal::OnBroadcasting(eventType, mode)) return;
        for (auto& h : MessengerInternal::GetInvocationList<ReturnHandler<TReturn>>(eventType))
            returnCall(h->handler(args...));
    }
};
