/*
 * Keeps the quest manager's cancel penalties and reports quest state to the state dump. Penalties
 * are stored per quest object: cancelling raises them, ReducePenalties lowers them, and an absent
 * entry means 0. The dump section is built on demand from the spawner's current quest, the
 * penalties and the scene counters. Awake registers it and OnDestroy removes it.
 */
#include "game/foundation/state_dump.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

namespace {
constexpr const char* kSection = "quest";
}  // namespace

QuestManager::QuestManager() : SaveableModule(modules::QuestManagerSaveSchema()) {}

void QuestManager::Init() {
    penalties.clear();
}

void QuestManager::Awake() {
    StateDump::Register(
        kSection, [this] { return StateDumpSection(); }, this);
}

void QuestManager::OnDestroy() {
    // The registered callback captures this object, so it must be withdrawn before the object goes
    // away.
    StateDump::Unregister(kSection, this);
    ManagerSingleton<QuestManager>::OnDestroy();
}

void QuestManager::OnSaveLoaded(bool) {
    // A negative counter from a save is raised to 0; other values are kept.
    if (curSceneQuestCounter < 0) curSceneQuestCounter = 0;
}

int QuestManager::GetPenalty(const IQuest* quest) const {
    const auto it = penalties.find(quest);
    return it == penalties.end() ? 0 : it->second;
}

void QuestManager::AddCancelPenalty(const IQuest* quest) {
    const int sum =
        GetPenalty(quest) + (quest->IsChain() ? questChainCancelPenalty : questCancelPenalty);
    // Storing positive sums and erasing the rest keeps the map free of entries that mean nothing.
    if (sum > 0)
        penalties[quest] = sum;
    else
        penalties.erase(quest);
}

void QuestManager::ReducePenalties() {
    // A penalty of 2 drops to 1 and stays; the next call takes it to 0 and erases it. The iterator
    // comes from erase in that case, as the old one is no longer valid.
    for (auto it = penalties.begin(); it != penalties.end();)
        if (--it->second >= 1)
            ++it;
        else
            it = penalties.erase(it);
}

eng::Json QuestManager::StateDumpSection() const {
    // Regrouping by name gives the dump a stable order that does not depend on object addresses.
    // Quests sharing a name end up as one row. The keys are dereferenced here, so a quest must
    // outlive its penalty entry.
    std::map<std::string, int> byName;
    for (const auto& [quest, value] : penalties)
        byName[quest->QuestObjectName()] = value;
    eng::Json penaltyRows = eng::Json::object();
    for (const auto& [name, value] : byName)
        penaltyRows[name] = value;
    // Stays null when there is no spawner or no current quest.
    eng::Json current = nullptr;
    const QuestSpawner* spawner = questSpawner.Get();
    if (IQuest* quest = spawner ? spawner->CurQuest() : nullptr) {
        current = {{"name", quest->QuestObjectName()},
                   {"id", QuestIdName(quest->Id())},
                   {"chain", quest->IsChain()},
                   {"progress", quest->CurProgress()},
                   {"need", quest->NeedProgress()}};
        if (const auto* chain = dynamic_cast<const QuestChainBehaviour*>(quest)) {
            current["step"] = chain->CurQuestInd();
            current["steps"] = chain->Steps().size();
        }
    }
    return {{"current", std::move(current)},
            {"lastCompletedQuestExp", spawner ? spawner->LastCompletedQuestExp() : 0},
            {"penalties", std::move(penaltyRows)},
            {"curSceneQuestCounter", curSceneQuestCounter},
            {"isQuestArrowShowed", isQuestArrowShowed}};
}
