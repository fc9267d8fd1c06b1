#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// Switch-like bonuses granted by sources such as the active skin or a building level.
enum class GameplayEffectType {
    None = 0,
    Invulnerable = 1,
    CannotDealDamage = 2,
    CatsIgnorePlayer = 3,
    EnemiesIgnorePlayerDetection = 4,
};

const char* GameplayEffectTypeName(GameplayEffectType type);

// Which sources currently grant which effect. An effect holds while at least one source grants
// it; each source re-applies its complete list and the registry works out the difference.
class GameplayEffectRegistry {
  public:
    // Makes `effects` the source's complete set; null counts as an empty list. Throws
    // std::invalid_argument for an empty or blank key.
    static void Apply(const std::string& sourceKey, const std::vector<GameplayEffectType>* effects);
    static void Apply(const std::string& sourceKey,
                      const std::vector<GameplayEffectType>& effects) {
        Apply(sourceKey, &effects);
    }
    static void Remove(const std::string& sourceKey);
    static bool Has(GameplayEffectType effect);
    static void Clear();

  private:
    static void RemoveEffectSource(GameplayEffectType effect, const std::string& sourceKey);
    static inline std::map<std::string, std::set<GameplayEffectType>> effectsBySource_;
    static inline std::map<GameplayEffectType, std::set<std::string>> sourcesByEffect_;
};
