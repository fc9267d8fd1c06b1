#include "game/progression/needs_quests.hpp"

#include <cmath>

#include "game/player/player_manager.hpp"

namespace {
float SatietyPercent() {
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
    SetCurProgress(std::trunc(SatietyPercent()));
    UpdateProgress();
}

void SatisfyHungerQuest::EventProcessing(QuestEventType type, const QuestEventArgs*) {
    SetCurProgress(std::trunc(SatietyPercent()));
    if (type == QuestEventType::SatisfyHunger) UpdateProgress();
}

bool CureQuest::CanStart(std::optional<int>) {
    return Managers::player() && HealthPercent() <= hpPercentToStart;
}

void CureQuest::StartKind() {
    id = QuestId::Cure;
    SetCurProgress(HealthPercent());
    UpdateProgress();
}

void CureQuest::EventProcessing(QuestEventType type, const QuestEventArgs*) {
    if (type != QuestEventType::Cure) return;
    SetCurProgress(HealthPercent());
    UpdateProgress();
}
