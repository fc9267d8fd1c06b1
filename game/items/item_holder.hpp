#pragma once

// Whoever holds items: the player's brain and each family follower. Holders are compared by
// identity; a holder that is also a scene object is named by that object in log texts.
class IItemHolder {
  public:
    virtual ~IItemHolder() = default;
};
