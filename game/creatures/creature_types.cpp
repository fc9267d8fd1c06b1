/*
 * Turns creature enums into text. A kind is read as a set of bits and can give several names,
 * while role, size and environment are single values whose unrecognised numbers give "Unknown".
 */
#include "game/creatures/creature_types.hpp"

#include <array>
#include <utility>

std::string AITypeName(AIType type) {
    static constexpr std::array<std::pair<int32_t, const char*>, 12> kNames{{
        {1, "Squirrel"},
        {2, "Mouse"},
        {4, "Spider"},
        {8, "Rat_Legacy"},
        {16, "Badger"},
        {32, "Snake"},
        {64, "Cat"},
        {128, "Wasp_Legacy"},
        {256, "Weasel"},
        {512, "Cockroach"},
        {1024, "Mantis"},
        {2048, "Hornet"},
    }};
    const int32_t bits = static_cast<int32_t>(type);
    if (bits == 0) return "None";
    std::string out;
    // Collects the bits that had a name, so that the rest can still be shown.
    int32_t known = 0;
    for (const auto& [bit, name] : kNames) {
        if ((bits & bit) == 0) continue;
        known |= bit;
        if (!out.empty()) out += "|";
        out += name;
    }
    // Leftover bits are printed as one number, so no bit is lost: 4 + 64 + 4096 gives
    // "Spider|Cat|4096", with names in table order.
    if (known != bits) out += (out.empty() ? "" : "|") + std::to_string(bits & ~known);
    return out;
}

const char* EnemyRoleName(EnemyRole role) {
    switch (role) {
        case EnemyRole::Simple:
            return "Simple";
        case EnemyRole::MiniBoss:
            return "MiniBoss";
        case EnemyRole::Boss:
            return "Boss";
        case EnemyRole::BossAssistant:
            return "BossAssistant";
    }
    // Reached only when the value matches no enumerator, for example after a cast from a bad
    // number.
    return "Unknown";
}

const char* EnemySizeName(EnemySize size) {
    return size == EnemySize::Small ? "Small" : size == EnemySize::Big ? "Big" : "Unknown";
}

const char* EnemyEnvironmentName(EnemyEnvironment env) {
    return env == EnemyEnvironment::House    ? "House"
           : env == EnemyEnvironment::Forest ? "Forest"
                                             : "Unknown";
}
