/*
 * Scales a scheme's base numbers by level and turns a player level into creature levels. A range
 * comes from the player's level, a roll picks a level in it, and the position expresses that level
 * as a fraction, which can be mapped back into another range.
 */
#include "game/creatures/enemy_level_data.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/npc_manager.hpp"

EnemyLevelData::EnemyLevelData(NpcManager* manager, EnemyArchetype* archetype, EnemyScheme* scheme,
                               EnemyRole role, int level, float levelRangePosition)
    : npcManager(manager),
      Archetype(archetype),
      Scheme(scheme),
      Role(role),
      Level(std::max(1, level)),
      LevelRangePosition(std::clamp(levelRangePosition, 0.0f, 1.0f)) {}

float EnemyLevelData::MaxHealth() const {
    if (!Scheme || !npcManager) return 0.0f;
    const float h = npcManager->HealthLevelMod();
    // Growth is linear from level 1, which has the plain base: base 100, a modifier of 10 and
    // level 5 give 100 * (1 + 0.1 * 4) = 140, before the multiplier.
    return npcManager->EnemyHealthMultiplier().FinalValue() * Scheme->BaseHealth() *
           (1.0f + h / 100.0f * static_cast<float>(Level - 1));
}

float EnemyLevelData::HitPower() const {
    if (!Scheme || !npcManager) return 0.0f;
    const float p = npcManager->HitPowerLevelMod();
    return npcManager->EnemyDamageMultiplier().FinalValue() * Scheme->BaseHitPower() *
           (1.0f + p / 100.0f * static_cast<float>(Level - 1));
}

float EnemyLevelData::ExpForKill() const {
    // Unlike health and hit power, experience does not depend on the level.
    return Scheme ? Scheme->BaseExperience() : 0.0f;
}

bool EnemyLevelData::SetLevel(int level) {
    level = std::max(1, level);
    if (level == Level) return false;
    Level = level;
    return true;
}

EnemyLevelRange EnemyLevelRules::GetLevelRange(int playerLevel, const FloatRange& perc) {
    const float l = static_cast<float>(playerLevel);
    EnemyLevelRange r;
    // Rounding outwards widens the range: at player level 7, 80 to 120 percent gives 5.6 to 8.4,
    // so levels 5 to 9.
    r.min = std::max(1, static_cast<int>(std::floor(perc.min * l / 100.0f)));
    r.max = std::max(r.min, static_cast<int>(std::ceil(perc.max * l / 100.0f)));
    return r;
}

float EnemyLevelRules::GetLevelRangePosition(int level, const EnemyLevelRange& range) {
    // A single-level range would divide by zero, so it counts as position 0.
    if (range.min >= range.max) return 0.0f;
    return std::clamp(
        static_cast<float>(level - range.min) / static_cast<float>(range.max - range.min), 0.0f,
        1.0f);
}

int EnemyLevelRules::GetLevelByRangePosition(const EnemyLevelRange& range, float position) {
    // Halves go to the even neighbour (the default floating-point rounding mode).
    const auto round = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    if (range.min >= range.max) return round(static_cast<float>(range.min));
    // Position 0.5 in levels 5 to 8 gives 6.5, rounded to 6; in levels 5 to 10 it gives 7.5,
    // rounded to 8.
    const float v = static_cast<float>(range.min) +
                    static_cast<float>(range.max - range.min) * std::clamp(position, 0.0f, 1.0f);
    return std::clamp(round(v), range.min, range.max);
}

int EnemyLevelRules::RollLevel(const EnemyLevelRange& range, float& position) {
    // The upper bound of Range is exclusive, hence the + 1.
    const int level = eng::Random::Global().Range(range.min, range.max + 1);
    position = GetLevelRangePosition(level, range);
    return level;
}
