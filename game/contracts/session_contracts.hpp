#pragma once

// What the interface and the gameplay scene starter ask of the running session, answered by the
// session coordinator while it lives.
class ISessionCoordinator {
  public:
    virtual ~ISessionCoordinator();
    virtual bool IsSessionReady() const = 0;
    virtual void RequestStartGame() = 0;
};
