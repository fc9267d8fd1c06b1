#pragma once

// What the save layer asks of the interface, answered by the interface root while it lives.
class IGameWindowState {
  public:
    virtual ~IGameWindowState();
    // Whether the window that is open is the game window (play time counts only then).
    virtual bool IsGameWindowOpen() const = 0;
};
