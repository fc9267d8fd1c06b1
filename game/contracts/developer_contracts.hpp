#pragma once

// What the player asks of the developer tools, answered by the cheat manager.
class IDeveloperCheats {
  public:
    virtual ~IDeveloperCheats();
    // The factor on the player's hit power: above 1 only while the god mode is on.
    virtual float HitPowerFactor() const = 0;
};
