/*
 * Runs a chain one step per `StartQuest` and adds the rules of construction chains. A start builds
 * the steps if none is current, picks a collection step or the final one, and receives its ending
 * in `OnStepComplete` or `OnStepCancel`. A finished collection step leaves the list in place for
 * the next start; a finished final step or a cancel clears it. While the final step runs, resource
 * changes are noted by frame number and checked in `LateUpdate`.
 */
#include <climits>

#include "engine/core/math.hpp"
#include "engine/time/time.hpp"
#include "game/progression/building_quests.hpp"
#include "game/progression/collect_quests.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/world/building_interfaces.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/holes_manager.hpp"

void QuestChainBehaviour::StartQuest(Callback questComplete, Callback questCancel,
                                     std::optional<int>) {
    StopWatchingResources();
    // Stored before the early exits, because `EndAsCancelled` reports through them.
    questCompleteCallback = std::move(questComplete);
    questCancelCallback = std::move(questCancel);
    if (!curQuestElem) {
        GameConditionList conditions;
        if (!TryGetConditions(conditions) || !ValidateConditionQuestMappings(conditions)) {
            EndAsCancelled();
            return;
        }
        BuildQuestChainElements(conditions, questChain);
    }
    availableQuests.clear();
    // The collected pointers stay good because `questChain` is not changed again until a reset,
    // which drops them too.
    for (size_t i = 0; i + 1 < questChain.size(); ++i)
        if (questChain[i].RemainingProgress() >= 1 && CanStartResourceQuest(questChain[i]))
            availableQuests.push_back(&questChain[i]);
    if (!availableQuests.empty()) {
        curQuestElem = availableQuests[static_cast<size_t>(
            QuestRandom().Range(0, static_cast<int>(availableQuests.size())))];
    } else if (AreResourcesComplete(questChain) && FinalQuest() && FinalQuest()->CanStart()) {
        curQuestElem = &questChain.back();
    } else {
        EndAsCancelled();
        return;
    }
    QuestBehaviour* quest = curQuestElem->Quest;
    int need = 1;
    if (!IsFinalStep(curQuestElem)) {
        if (auto* special = dynamic_cast<CollectSpecialResourceQuest*>(quest)) {
            GetUnmetConditions(*curQuestElem);
            special->SetRequiredConditions(unmetConditions);
        }
        need = quest->RollNeedProgress(curQuestElem->RemainingProgress());
    } else if (HolesManager* holes = Managers::holes()) {
        resourcesWatch_ = holes->ChangeResourcesEvent.Connect([this] {
            if (IsFinalQuestActive() && resourceCheckFrame < 0)
                resourceCheckFrame = eng::Time::frameCount();
        });
        // Marks the start frame as well, so the requirements are checked once in a later frame
        // even if no resource changes.
        resourceCheckFrame = eng::Time::frameCount();
    }
    relay_.Disconnect();
    relay_ = quest->ProgressChangeEvent().Connect([this] { progressChangeEvent.Emit(); });
    // Called last, so an ending reported during the call finds the step, the relay and the watch
    // in place.
    quest->StartQuest([this] { OnStepComplete(); }, [this] { OnStepCancel(); }, need);
}

// The callback runs last, on a cleared chain, so a new start made from it is not wiped by the
// reset.
void QuestChainBehaviour::EndAsCancelled() {
    Callback cancel = std::move(questCancelCallback);
    questCompleteCallback = nullptr;
    questCancelCallback = nullptr;
    ResetChain();
    if (cancel) cancel();
}

void QuestChainBehaviour::OnEvent(QuestEventType type, const QuestEventArgs* args) {
    QuestBehaviour* quest = CurQuest();
    // A finished collection step stays current until the next start; events arriving in between
    // are dropped.
    if (quest && !quest->IsCompleted()) quest->OnEvent(type, args);
}

// The chain's own clean-up follows in `OnStepCancel`, through the callback given to the step's
// quest.
void QuestChainBehaviour::Cancel() {
    if (QuestBehaviour* quest = CurQuest()) quest->Cancel();
}

// Turns a cancel into a completion: the flag makes `OnStepCancel` call the completion callback,
// while the reward quest supplies the id and rewards. Both must be set before the cancel below.
void QuestChainBehaviour::CompleteFromExternalEvent(QuestBehaviour* rewardQuest, QuestId rewardId) {
    if (!curQuestElem || !rewardQuest) return;
    completionRewardQuest = rewardQuest;
    completionRewardQuestId = rewardId;
    completeOnCurrentQuestCancel = true;
    if (QuestBehaviour* quest = CurQuest()) quest->Cancel();
}

void QuestChainBehaviour::OnStepComplete() {
    // Read before the callback, which may start the next step and so move `curQuestElem`.
    const bool wasFinal = IsFinalStep(curQuestElem);
    StopWatchingResources();
    relay_.Disconnect();
    Callback complete = std::move(questCompleteCallback);
    questCompleteCallback = nullptr;
    questCancelCallback = nullptr;
    if (complete) complete();
    if (wasFinal) ResetChain();
}

void QuestChainBehaviour::OnStepCancel() {
    StopWatchingResources();
    relay_.Disconnect();
    Callback complete = std::move(questCompleteCallback);
    Callback cancel = std::move(questCancelCallback);
    questCompleteCallback = nullptr;
    questCancelCallback = nullptr;
    if (completeOnCurrentQuestCancel) {
        completeOnCurrentQuestCancel = false;
        if (complete) complete();
        ResetChain();
        completionRewardQuest = nullptr;
        return;
    }
    // The reset comes after the callback, so the cancelled step's id and rewards can still be read
    // there.
    if (cancel) cancel();
    ResetChain();
}

void QuestChainBehaviour::StopWatchingResources() {
    resourcesWatch_.Disconnect();
    resourceCheckFrame = -1;
}

void QuestChainBehaviour::LateUpdate() {
    // A change in frame 100 is passed over in that frame (100 >= 100) and checked in frame 101,
    // once for all changes noted until then.
    if (resourceCheckFrame < 0 || resourceCheckFrame >= eng::Time::frameCount()) return;
    resourceCheckFrame = -1;
    if (IsFinalQuestActive()) CheckFinalStepResources();
}

void QuestChainBehaviour::CheckFinalStepResources() {
    GameConditionList conditions;
    HolesManager* holes = Managers::holes();
    bool holds = holes && TryGetConditions(conditions);
    // If `holds` is already false, the `&&` stops before `holes`, which may be null.
    for (const GameCondition& c : conditions.conditions)
        holds = holds && holes->gameConditionChecker.CheckCondition(c);
    if (!holds) Cancel();
}

// The current step and the available ones point into `questChain`, so all three are cleared
// together.
void QuestChainBehaviour::ResetChain() {
    StopWatchingResources();
    relay_.Disconnect();
    curQuestElem = nullptr;
    questChain.clear();
    availableQuests.clear();
}

// The watch captures `this`, so it must not outlive the chain.
void QuestChainBehaviour::OnDestroy() {
    StopWatchingResources();
}

QuestBehaviour* ConstructionQuestChain::FinalQuest() const {
    return _finalQuest.Get();
}

QuestId ConstructionQuestChain::FinalQuestId() const {
    const ConstructionQuest* final = _finalQuest.Get();
    return final ? final->ConfiguredQuestId() : QuestId::SatisfyHunger;
}

// Also fails when the final quest can no longer start, which makes `CheckFinalStepResources`
// cancel a running final step.
bool ConstructionQuestChain::TryGetConditions(GameConditionList& conditions) const {
    ConstructionQuest* final = _finalQuest.Get();
    ConstructionSite* site = nullptr;
    return final && final->CanStart() && final->TryGetAvailableConstruction(site, conditions);
}

bool ConstructionQuestChain::TryGetValidationConditions(GameConditionList& conditions) const {
    ConstructionQuest* final = _finalQuest.Get();
    return final && final->TryGetConfiguredConditions(conditions);
}

void ConstructionQuestChain::OnEvent(QuestEventType type, const QuestEventArgs* args) {
    ConstructionQuest* final = _finalQuest.Get();
    const auto* change = dynamic_cast<const BuildingChangeQEA*>(args);
    // Covers an entrance built while a collection step is still running: the chain then completes
    // with the final quest's reward. Target ids are a bit mask, so a type of 4 matches targets of
    // 6 (4 & 6 = 4). Null `args` give a null `change` and go to the base.
    if (final && CurQuest() && CurQuest() != final && type == QuestEventType::UpgradeBuilding &&
        change && final->Action() == ConstructionQuest::ConstructionAction::Build &&
        HolesManager::IsEntranceTarget(final->TargetBuildingIds()) &&
        (static_cast<int32_t>(change->type) & final->TargetBuildingIds()) != 0) {
        CompleteFromExternalEvent(final, FinalQuestId());
        return;
    }
    QuestChainBehaviour::OnEvent(type, args);
}

// Takes the first level requirement, or 0 if the construction asks for none. Unlike
// `TryGetConditions`, it does not ask whether the final quest can start.
int ConstructionQuestChain::RequiredPlayerLevel() const {
    ConstructionQuest* final = _finalQuest.Get();
    ConstructionSite* site = nullptr;
    GameConditionList conditions;
    if (!final || !final->TryGetAvailableConstruction(site, conditions)) return INT_MAX;
    for (const GameCondition& c : conditions.conditions)
        if (c.type == BuildConditionType::Level) return c.value;
    return 0;
}

bool ConstructionQuestChain::IsNestBuild() const {
    const ConstructionQuest* final = _finalQuest.Get();
    if (!final || final->Action() != ConstructionQuest::ConstructionAction::Build) return false;
    const int32_t t = final->TargetBuildingIds();
    // Compared for equality, not by bit: a nest combined with another target does not count.
    return t == static_cast<int32_t>(ConstructionType::Forest_Bedroom_Nest) ||
           t == static_cast<int32_t>(ConstructionType::House_Bedroom_Nest);
}
