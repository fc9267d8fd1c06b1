#pragma once

// Gameplay effects held by source keys.
class GameplayEffectRegistry {
  public:
    static void Clear();
};
