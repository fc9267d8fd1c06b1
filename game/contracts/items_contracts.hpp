#pragma once

// What the items ask of the world's item settings, answered by the items manager.
class IItemsSettings {
  public:
    virtual ~IItemsSettings();
    // Beyond this distance from the player a golden cheese in the forest is not drawn.
    virtual float ForestDisableRenderDistance() const = 0;
};

// What the scene transitions ask of the items before a scene unloads, answered by the item hold
// registry: every held item is let go, so nothing stays attached to an object being destroyed.
class IHeldItems {
  public:
    virtual ~IHeldItems();
    virtual void ReleaseAll() = 0;
};
