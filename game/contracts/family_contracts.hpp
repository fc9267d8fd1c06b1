#pragma once

class DamageTaker;

// What the player's brain and combat ask of the mouse's family, answered by the family manager
// for the player of the scene. Every call answers false when the scene's player has no family.
class IPlayerFamily {
  public:
    virtual ~IPlayerFamily();
    // The get-spouse command: a candidate in reach becomes the spouse.
    virtual bool TryGetWife() = 0;
    // The feed-the-family command.
    virtual bool TryMakeEat() = 0;
    // Makes a child, or replaces the oldest adult child once two adults exist.
    virtual bool TryMakeOrReplaceChild() = 0;
    // Credits the player's kill of `victim` (experience, child growth, the kill event); false
    // when no family controller took it, so the caller credits it itself.
    virtual bool CreditPlayerKill(DamageTaker& victim) = 0;
};
