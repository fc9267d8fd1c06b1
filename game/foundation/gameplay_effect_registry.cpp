#include "game/foundation/gameplay_effect_registry.hpp"

void GameplayEffectRegistry::Clear() {}
