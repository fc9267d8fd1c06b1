/*
 * Holds the start and completion rules of quests about places, golden cheese and ruining. CanStart
 * reads the current player, level and location state; after the start, EventQuest passes matching
 * events to Holds, which decides whether the quest completes. RuiningQuest counts events instead,
 * and VisitTheForest fixes its own need. A missing player blocks the start of the exploring, hole
 * and ruining quests.
 */
#include "game/progression/place_quests.hpp"

#include "game/player/player_manager.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_reads.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/player_explorer.hpp"

namespace {
// The bits add up to 62, so area 16 counts as forest while 64 does not.
constexpr int kForestAreas = 2 | 4 | 8 | 16 | 32;

bool Visited(LocationType room) {
    const PlayerManager* pm = QuestReads::Player();
    return pm && (static_cast<int>(pm->VisitedLocations()) & static_cast<int>(room)) != 0;
}

bool IsForestArea(const QuestEventArgs* args) {
    const auto* explore = dynamic_cast<const ExploreQEA*>(args);
    return explore && (static_cast<int>(explore->id) & kForestAreas) != 0;
}

bool SceneQuotaReached() {
    // Registration is tested first so that the manager is not requested before it exists; without
    // it the quota counts as not reached.
    const QuestManager* qm = QuestManager::IsRegistered() ? Managers::quest() : nullptr;
    // With a maximum of 3, a counter of 3 passes and 2 does not.
    return qm && qm->curSceneQuestCounter >= qm->maxSceneQuestCounter;
}
}  // namespace

bool ExploringForestQuest::CanStart(std::optional<int>) {
    const PlayerManager* pm = QuestReads::Player();
    return pm && !pm->IsForestExplored();
}

bool ExploringForestQuest::Holds(const QuestEventArgs* args) const {
    return IsForestArea(args);
}

bool ExploringHouseQuest::CanStart(std::optional<int>) {
    const PlayerManager* pm = QuestReads::Player();
    return pm && !pm->IsHouseExplored();
}

bool ExploringHouseQuest::Holds(const QuestEventArgs* args) const {
    // The cast must be tested separately: IsForestArea also returns false for null or unrelated
    // arguments, which would then pass as a house area.
    return dynamic_cast<const ExploreQEA*>(args) && !IsForestArea(args);
}

bool ForestHoleEnterQuest::StillUnvisited() const {
    const PlayerManager* pm = QuestReads::Player();
    return pm && !pm->IsForestHoleVisited() && !pm->IsHouseHoleVisited();
}

bool ForestHoleNestQuest::StillUnvisited() const {
    // Visited returns false without a player, so the player test keeps that case from looking like
    // an unvisited room.
    return QuestReads::Player() && !Visited(LocationType::ForestHole_Bedroom);
}

bool ForestHoleStorageQuest::StillUnvisited() const {
    return QuestReads::Player() && !Visited(LocationType::ForestHole_Storage);
}

bool HouseEnterQuest::CanStart(std::optional<int>) {
    return QuestReads::IsInForest() && QuestReads::CurLvl() >= lvlToStart && SceneQuotaReached();
}

bool HouseEnterQuest::Holds(const QuestEventArgs*) const {
    return QuestReads::Player() && !QuestReads::IsInForest();
}

bool VisitTheForest::CanStart(std::optional<int>) {
    return QuestReads::Player() && !QuestReads::IsInForest() &&
           QuestReads::CurLvl() >= lvlToStart && SceneQuotaReached();
}

void VisitTheForest::StartKind() {
    // The base call sets the id. The need is then replaced by 1, whatever StartQuest rolled or was
    // given, and the final update reports 0 of 1 without completing.
    EventQuest::StartKind();
    SetCurProgress(0);
    SetNeedProgress(1);
    UpdateProgress();
}

bool VisitTheForest::Holds(const QuestEventArgs*) const {
    return QuestReads::IsInForest();
}

bool GoldCheeseQuest::CanStart(std::optional<int>) {
    if (!ItemsManager::IsRegistered()) return false;
    const ItemsManager* items = Managers::items();
    const int required = items->RequiredGoldCheeseCount();
    // Rejecting a requirement of zero or less also protects the division below.
    if (required <= 0 || QuestReads::CurLvl() < lvlToStart) return false;
    // With 10 required and a threshold of 50, 5 collected gives 50 and may start; 6 gives 60 and
    // may not.
    return items->CurGoldCheese() * 100.0f / static_cast<float>(required) <= startThresholdPercent;
}

bool RuiningQuest::CanStart(std::optional<int>) {
    return QuestReads::Player() && !QuestReads::IsInForest();
}

void RuiningQuest::EventProcessing(QuestEventType type, const QuestEventArgs*) {
    if (type != QuestEventType::Ruining) return;
    // One event adds one unit, so a need of 3 takes three events; UpdateProgress decides when that
    // is reached.
    SetCurProgress(CurProgress() + 1);
    UpdateProgress();
}
