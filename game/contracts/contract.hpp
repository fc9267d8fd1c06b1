#pragma once

// The binding of one contract: an interface that a subsystem on a higher floor implements and a
// lower floor calls without including it. The session binds every contract once, to a resolver
// that answers the implementing manager while it is loaded. `Get` answers nullptr while nothing
// is bound or the implementation is not loaded, and the caller falls back to its own default.
template <class Interface>
class Contract {
  public:
    using Resolver = Interface* (*)();

    static Interface* Get() { return resolver_ ? resolver_() : nullptr; }
    static void Bind(Resolver resolver) { resolver_ = resolver; }
    static Resolver Bound() { return resolver_; }

  private:
    static inline Resolver resolver_ = nullptr;
};

// Binds one implementation for a scope (a test, a tool) and restores the previous binding after.
template <class Interface>
class ScopedContract {
  public:
    explicit ScopedContract(Interface* implementation) : previous_(Contract<Interface>::Bound()) {
        current_ = implementation;
        Contract<Interface>::Bind([]() -> Interface* { return current_; });
    }
    ~ScopedContract() {
        current_ = nullptr;
        Contract<Interface>::Bind(previous_);
    }
    ScopedContract(const ScopedContract&) = delete;
    ScopedContract& operator=(const ScopedContract&) = delete;

  private:
    static inline Interface* current_ = nullptr;
    typename Contract<Interface>::Resolver previous_;
};
