#pragma once

// What the items ask of the world's item settings, answered by the items manager.
class IItemsSettings {
  public:
    virtual ~IItemsSettings();
    // Beyond this distance from the player a golden cheese in the forest is not drawn.
    virtual float ForestDisableRenderDistance() const = 0;
};
