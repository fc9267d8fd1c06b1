#pragma once

#include <string>

class IQuest;
class QuestBehaviour;
class QuestChainBehaviour;
class QuestSpawner;

namespace hud {

// The quest manager's spawner, or null while no quest manager is loaded.
QuestSpawner* CurrentQuestSpawner();
// A single quest itself, a chain's current step, or null.
QuestBehaviour* ResolveQuest(IQuest* quest);
QuestChainBehaviour* AsChain(IQuest* quest);
// The localised name of the quest (a chain's current step), else its identifier's member name.
std::string QuestDisplayName(IQuest* quest);

}  // namespace hud
