#pragma once

// What interface elements may ask of the running session without depending on the session
// subsystem (which sits above them). The session coordinator installs itself.
class ISessionCoordinator {
  public:
    virtual ~ISessionCoordinator() = default;
    virtual bool IsSessionReady() const = 0;
    virtual void RequestStartGame() = 0;

    static ISessionCoordinator* Current() { return current_; }
    static void SetCurrent(ISessionCoordinator* c) { current_ = c; }

  private:
    static inline ISessionCoordinator* current_ = nullptr;
};
