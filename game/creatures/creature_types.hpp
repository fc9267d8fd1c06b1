#pragma once

#include <cstdint>
#include <string>

#include "game/foundation/ai_type.hpp"
#include "game/foundation/game_events.hpp"

enum class EnemyRole : int32_t { Simple = 0, MiniBoss = 1, Boss = 2, BossAssistant = 3 };
enum class EnemySize : int32_t { Small = 0, Big = 1 };
enum class EnemyEnvironment : int32_t { House = 0, Forest = 1 };

// Names as the log and the state snapshot write them ("Spider", "Cat|Spider" for a set).
std::string AITypeName(AIType type);
const char* EnemyRoleName(EnemyRole role);
const char* EnemySizeName(EnemySize size);
const char* EnemyEnvironmentName(EnemyEnvironment env);

// The argument of a creature's quest events: which kind it was.
class AIQEA : public QuestEventArgs {
  public:
    explicit AIQEA(AIType t) : type(t) {}
    AIType type;
};
