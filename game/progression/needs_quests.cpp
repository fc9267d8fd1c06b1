/*
 * Implements quests that follow the player's own condition. Hunger and health are read from the
 * player manager and scaled from a fraction to a percentage, then rechecked on quest events.
 * Thirst and sleep hold a signal connection instead, made in StartKind and dropped when the quest
 * ends.
 */
#include "game/progression/needs_quests.hpp"

#include <cmath>

#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/progression/quest_reads.hpp"

namespace {
float SatietyPercent() {
    // Without a player this reads 0, which would look like starvation, so CanStart checks for the
    // manager before comparing.
    const PlayerManager* pm = Managers::player();
    return pm ? pm->curSatietyPercent * 100.0f : 0.0f;
}

float HealthPercent() {
    const PlayerManager* pm = Managers::player();
    return pm ? pm->curHealthPercent * 100.0f : 0.0f;
}
}  // namespace

bool SatisfyHungerQuest::CanStart(std::optional<int>) {
    return Managers::player() && SatietyPercent() <= satietyPercToStart;
}

void SatisfyHungerQuest::StartKind() {
    id = QuestId::SatisfyHunger;
    // The fraction is cut, not rounded: 0.799 gives 79.9, stored as 79, so a need of 80 stays
    // unmet.
    SetCurProgress(std::trunc(SatietyPercent()));
    UpdateProgress();
}

void SatisfyHungerQuest::EventProcessing(QuestEventType type, const QuestEventArgs*) {
    SetCurProgress(std::trunc(SatietyPercent()));
    // Reaching the need on another event type stores the value but leaves the quest open until the
    // next SatisfyHunger event.
    if (type == QuestEventType::SatisfyHunger) UpdateProgress();
}

bool CureQuest::CanStart(std::optional<int>) {
    return Managers::player() && HealthPercent() <= hpPercentToStart;
}

void CureQuest::StartKind() {
    id = QuestId::Cure;
    SetCurProgress(HealthPercent());
    // Health already at the need completes the quest during its start.
    UpdateProgress();
}

void CureQuest::EventProcessing(QuestEventType type, const QuestEventArgs*) {
    if (type != QuestEventType::Cure) return;
    SetCurProgress(HealthPercent());
    UpdateProgress();
}

bool SatisfyThirstQuest::CanStart(std::optional<int>) {
    const PlayerManager* pm = QuestReads::Player();
    return pm && pm->IsThirsty();
}

void SatisfyThirstQuest::StartKind() {
    id = QuestId::SatisfyThirst;
    hydration_.Disconnect();
    if (PlayerManager* pm = QuestReads::Player())
        hydration_ = pm->HydrationPartsCountChanged.Connect([this](PlayerManager&) {
            if (!IsCompleted()) Measure();
        });
    // Measuring comes after connecting because it may complete the quest at once, and completion
    // must find the connection to drop it.
    Measure();
}

void SatisfyThirstQuest::Measure() {
    const PlayerManager* pm = QuestReads::Player();
    SetCurProgress(pm ? pm->CurHydration() * 100.0f : 0.0f);
    UpdateProgress();
}

bool GetSleepQuest::CanStart(std::optional<int>) {
    return QuestReads::Player() && QuestReads::CurCheerfulPerc() <= cheerfulPercentToStart;
}

void GetSleepQuest::StartKind() {
    id = QuestId::GetSleep;
    slept_.Disconnect();
    slept_ = PlayerSleeper::Slept().Connect(
        [this](PlayerSleeper&, const PlayerSleeper::SleepArgs& args) {
            // The signal is not tied to this quest, so a sleep outside its active run is ignored.
            if (IsCompleted() || !IsActive()) return;
            if (args.IsAutomatic)
                CancelSelf();
            else
                CompleteNow();
        });
}
