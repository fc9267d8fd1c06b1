/*
 * Implements two creature quests that differ in how they listen. The retreat quest relies on the
 * quest events passed to it and filters them by a kind mask. The hunt quest connects to the
 * family's kill signal and to the startup message when it starts, and CleanUp undoes both on
 * completion, cancellation or destruction.
 */
#include "game/progression/hunting_quests.hpp"

#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawner.hpp"
#include "game/creatures/creature_types.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/progression/quest_reads.hpp"

namespace {
bool Allocated(AIType kind) {
    const AISpawner* spawner = AISpawner::Active();
    return spawner && spawner->HasPositiveAllocation(kind);
}
}  // namespace

bool AngryPredatorQuest::CanStart(std::optional<int>) {
    return QuestReads::Player() && QuestReads::CurLvl() >= lvlToStart;
}

bool AngryPredatorQuest::Holds(const QuestEventArgs* args) const {
    const auto* creature = dynamic_cast<const AIQEA*>(args);
    // The kind is a bit flag tested against the mask: with 113 (64 + 32 + 16 + 1), kind 16 passes
    // and kind 2 gives 0.
    return creature && (static_cast<int32_t>(creature->type) & static_cast<int32_t>(aiMask)) != 0;
}

bool HuntArchetypeQuest::CanStart(std::optional<int>) {
    return QuestReads::Player() && QuestReads::CurLvl() >= lvlToStart && Allocated(_huntAIType);
}

void HuntArchetypeQuest::StartKind() {
    id = QuestId::Hunting;
    // Drops bindings left from an earlier run, which would otherwise count one kill twice.
    CleanUp();
    lasting_ += PlayerFamilyController::EnemyKilled().Connect(
        [this](PlayerFamilyController&, const PlayerFamilyController::EnemyKilledArgs& args) {
            if (IsCompleted() || !args.aiBrain || args.aiBrain->Id() != _huntAIType) return;
            SetCurProgress(CurProgress() + 1);
            UpdateProgress();
        });
    BindSceneStarter();
}

void HuntArchetypeQuest::BindSceneStarter() {
    Messenger<>::AddListener(Tolmek::GameEvent::STARTUP_COMPLETED,
                             Messenger<>::Handler(this, [this] { OnStartupCompleted(); }));
    startupBound_ = true;
}

void HuntArchetypeQuest::OnStartupCompleted() {
    if (IsActive() && !IsCompleted() && !Allocated(_huntAIType)) CancelSelf();
}

void HuntArchetypeQuest::CleanUp() {
    lasting_.Clear();
    // The flag makes repeated calls harmless, including one before the first start.
    if (!startupBound_) return;
    startupBound_ = false;
    Messenger<>::RemoveListener(Tolmek::GameEvent::STARTUP_COMPLETED,
                                Messenger<>::Handler(this, [] {}));
}

std::string HuntArchetypeQuest::ConfigurationProblem() const {
    const auto bits = static_cast<uint32_t>(_huntAIType);
    // A single kind has exactly one bit set: 8 & 7 is 0 and passes, 12 & 11 is 8 and fails. Zero
    // would pass the bit test, so the signed comparison rejects it first.
    if (static_cast<int32_t>(_huntAIType) < 1 || (bits & (bits - 1)) != 0) return kHuntTypeError;
    return QuestBehaviour::ConfigurationProblem();
}
