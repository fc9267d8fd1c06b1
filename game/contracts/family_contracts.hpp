#pragma once

class DamageTaker;
class IItemHolder;
class Item;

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
    // Whether the scene's player has a family controller to carry out the calls below.
    virtual bool HasFamilyController() { return false; }
    // The pick command: the player picks the nearest item in reach, else the nearest free
    // follower is sent to carry it; never drops.
    virtual bool TryPickByPlayerOrFamily() { return false; }
    // Drops `item` carried by `holder` (the player's brain or a follower): into the hole's
    // storage in a hole room, else onto the ground.
    virtual bool TryDropPickedItem(Item*, IItemHolder*) { return false; }
    // Drops the item of the follower that took one most recently.
    virtual bool TryDropLastCarriedItem() { return false; }
    // Sends every follower that can drink to its own spot at the water in reach.
    virtual bool TryMakeDrink() { return false; }
    virtual bool HasAnyChildWaterNeed() { return false; }
};
