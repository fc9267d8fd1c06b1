/*
 * Turns the IQuest carried by spawner events into what the HUD needs: the concrete quest, its
 * chain and a name to show.
 */
#include "game/ui/hud_quest_names.hpp"

#include "game/foundation/locale.hpp"
#include "game/progression/quest_behaviour.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"

namespace hud {

QuestSpawner* CurrentQuestSpawner() {
    if (!QuestManager::IsRegistered()) return nullptr;
    return QuestManager::Instance()->questSpawner.Get();
}

QuestChainBehaviour* AsChain(IQuest* quest) {
    return dynamic_cast<QuestChainBehaviour*>(quest);
}

// A null quest passes through both casts and comes out as null.
QuestBehaviour* ResolveQuest(IQuest* quest) {
    if (auto* chain = AsChain(quest)) return chain->CurQuest();
    return dynamic_cast<QuestBehaviour*>(quest);
}

std::string QuestDisplayName(IQuest* quest) {
    QuestBehaviour* q = ResolveQuest(quest);
    if (!q) return quest ? QuestIdName(quest->Id()) : std::string();
    // A missing key and an empty translation both end in the identifier's name, so a resolved
    // quest does not depend on its translation.
    std::string name =
        q->questName.empty() ? std::string() : Tolmek::Locale::GetTranslationByKey(q->questName);
    return name.empty() ? QuestIdName(q->Id()) : name;
}

}  // namespace hud
