/*
 * Answers what a quest chain shows now, whether its content is sound and whether it can start. The
 * goal's requirements become steps, one per collection quest with the final quest last, and their
 * progress is read live from the holes manager's condition checker. Validity goes from the
 * configuration through the requirements and their quest mappings to a step that can start. With
 * no current step this works on a temporary list; otherwise it uses `questChain`, into which
 * `curQuestElem` points.
 */
#include "game/progression/quest_chain.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/time/time.hpp"
#include "game/progression/collect_quests.hpp"
#include "game/progression/quest_behaviour.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"
#include "game/world/holes_manager.hpp"

namespace {
constexpr const char* kNoFinal = "не назначен финальный квест";

const GameConditionChecker* Checker() {
    HolesManager* holes = Managers::holes();
    return holes ? &holes->gameConditionChecker : nullptr;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

// Without a holes manager this is 0, so the target counts as wholly unmet.
int QuestConditionTarget::CurProgress() const {
    const GameConditionChecker* checker = Checker();
    return checker ? checker->GetCurValue(ConditionType) : 0;
}

int QuestChainElem::NeedProgress() const {
    // The final step has no targets, so the sum below would give 0.
    if (ShowsChainInfo) return 1;
    int sum = 0;
    for (const QuestConditionTarget& t : Conditions)
        sum += t.NeedProgress;
    return sum;
}

// Each target is floored at 0 before summing, so a surplus cannot cover another shortage: 8 held
// of 5 and 1 held of 4 leave 0 + 3 = 3.
int QuestChainElem::RemainingProgress() const {
    int sum = 0;
    for (const QuestConditionTarget& t : Conditions)
        sum += t.RemainingProgress();
    return sum;
}

// A reward quest set by `CompleteFromExternalEvent` comes first, here and in the two reward
// getters, because a collection step is still current when the completion callback reads them.
QuestId QuestChainBehaviour::Id() const {
    if (completionRewardQuest) return completionRewardQuestId;
    if (curQuestElem && curQuestElem->Quest) return curQuestElem->Quest->Id();
    return FinalQuestId();
}

float QuestChainBehaviour::CurProgress() const {
    return curQuestElem ? GetChainProgress() : 0.0f;
}

// One unit per target plus one for the final step, the scale `GetChainProgress` sums on: three
// targets need 4.
float QuestChainBehaviour::NeedProgress() const {
    if (!curQuestElem) return 1;
    size_t targets = 0;
    for (const QuestChainElem& e : questChain)
        targets += e.Conditions.size();
    return 1.0f + static_cast<float>(targets);
}

float QuestChainBehaviour::ExpForQuest() const {
    if (completionRewardQuest) return completionRewardQuest->_expForQuest;
    const QuestBehaviour* q = CurQuest();
    return q ? q->_expForQuest : 0.0f;
}

int QuestChainBehaviour::FoodForQuest() const {
    if (completionRewardQuest) return completionRewardQuest->_foodForQuest;
    const QuestBehaviour* q = CurQuest();
    return q ? q->_foodForQuest : 0;
}

int QuestChainBehaviour::CurQuestInd() const {
    if (!curQuestElem) return 0;
    return static_cast<int>(curQuestElem - questChain.data());
}

bool QuestChainBehaviour::IsFinalStep(const QuestChainElem* elem) const {
    return elem && !questChain.empty() && elem == &questChain.back();
}

bool QuestChainBehaviour::ShowChainInfo() const {
    if (!curQuestElem) return false;
    const bool forAll =
        QuestManager::IsRegistered() && QuestManager::Instance()->ShowChainInfoForAllQuests();
    return forAll || curQuestElem->ShowsChainInfo;
}

bool QuestChainBehaviour::IsFinalQuestActive() const {
    return IsFinalStep(curQuestElem) && questCompleteCallback;
}

// Each target adds its share, at most 1, whatever its amount: 5 of 10 and 3 of 3 give 1.5. The
// final quest adds its share only while its step is current.
float QuestChainBehaviour::GetChainProgress() const {
    float sum = 0;
    for (const QuestChainElem& e : questChain)
        for (const QuestConditionTarget& t : e.Conditions)
            sum += t.NeedProgress > 0 ? Clamp01(static_cast<float>(t.CurProgress()) /
                                                static_cast<float>(t.NeedProgress))
                                      : 1.0f;
    if (IsFinalStep(curQuestElem) && curQuestElem->Quest)
        sum += Clamp01(curQuestElem->Quest->CurProgress() / curQuestElem->Quest->NeedProgress());
    return sum;
}

void QuestChainBehaviour::LogValidationError(const std::string& reason) const {
    if (loggedValidationErrors.insert(reason).second)
        eng::Log::Error("QuestChain '" + GetName() + "' недоступна: " + reason + ".");
}

bool QuestChainBehaviour::ValidateConfiguration() const {
    // A disabled chain is refused without a log entry.
    if (!IsEnabled()) return false;
    QuestBehaviour* final = FinalQuest();
    if (!final) {
        LogValidationError(kNoFinal);
        return false;
    }
    if (!final->IsEnabled() || !final->IsConfigurationValid()) {
        LogValidationError("финальный квест " + final->GetName() + " выключен");
        return false;
    }
    return true;
}

bool QuestChainBehaviour::ValidateConditionQuestMappings(const GameConditionList& list) const {
    // A goal that asks for nothing (a free construction level) is a chain of its final step.
    if (list.conditions.empty()) return true;
    const QuestSpawner* spawner = QuestSpawner::Current();
    for (const GameCondition& c : list.conditions) {
        // A level gets no collection step, so it needs no mapping; `BuildQuestChainElements` skips
        // it likewise.
        if (c.type == BuildConditionType::Level) continue;
        const QuestConditionQuestMapping* row =
            spawner ? spawner->TryGetQuestMapping(c.type) : nullptr;
        if (c.value < 1 || !row || !row->Quest()) {
            LogValidationError("для условия " + ConditionTypeName(c.type) +
                               " нет корректного квеста сбора");
            return false;
        }
        if (!row->Quest()->IsEnabled() || !row->Quest()->IsConfigurationValid()) {
            LogValidationError("квест сбора " + row->Quest()->GetName() + " для условия " +
                               ConditionTypeName(c.type) + " выключен");
            return false;
        }
    }
    return true;
}

// Run for its log entries alone; the result is dropped.
void QuestChainBehaviour::ValidateConditionMappings() const {
    GameConditionList list;
    if (ValidateConfiguration() && TryGetValidationConditions(list))
        ValidateConditionQuestMappings(list);
}

// Requirements mapped to the same quest are merged: A and B mapped to X, and C to Y, give the
// steps X(A, B), Y(C), final. Other methods rely on the final step being last. Run
// `ValidateConditionQuestMappings` first, since a mapping without a quest is not filtered out
// here.
void QuestChainBehaviour::BuildQuestChainElements(const GameConditionList& conditions,
                                                  std::vector<QuestChainElem>& elements) const {
    elements.clear();
    const QuestSpawner* spawner = QuestSpawner::Current();
    for (const GameCondition& c : conditions.conditions) {
        if (c.type == BuildConditionType::Level) continue;
        const QuestConditionQuestMapping* row =
            spawner ? spawner->TryGetQuestMapping(c.type) : nullptr;
        if (!row) continue;
        auto it = std::find_if(elements.begin(), elements.end(),
                               [row](const QuestChainElem& e) { return e.Quest == row->Quest(); });
        if (it == elements.end()) it = elements.insert(elements.end(), {row->Quest(), {}, false});
        it->Conditions.push_back({c.type, c.value});
    }
    elements.push_back({FinalQuest(), {}, true});
}

bool QuestChainBehaviour::IsChainValid() const {
    GameConditionList conditions;
    if (!ValidateConfiguration() || !TryGetConditions(conditions)) return false;
    // A chain that already has a current step is judged by the steps it keeps, not by a rebuilt
    // list.
    if (curQuestElem) return CanStartNextQuest(questChain) && ChainValidTest();
    if (!ValidateConditionQuestMappings(conditions)) return false;
    std::vector<QuestChainElem> trial;
    BuildQuestChainElements(conditions, trial);
    return CanStartNextQuest(trial) && ChainValidTest();
}

bool QuestChainBehaviour::AreResourcesComplete(const std::vector<QuestChainElem>& steps) const {
    // The last element is the final quest and is left out. Adding 1 to `i` instead of subtracting
    // from the size keeps an empty list from wrapping round.
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        if (steps[i].RemainingProgress() >= 1) return false;
    return true;
}

bool QuestChainBehaviour::CanStartResourceQuest(const QuestChainElem& step) const {
    // This kind is asked about the types still short, not about an amount. A null quest also gives
    // a null cast and is refused by the last line.
    if (auto* special = dynamic_cast<CollectSpecialResourceQuest*>(step.Quest)) {
        std::vector<BuildConditionType> unmet;
        for (const QuestConditionTarget& t : step.Conditions)
            if (t.RemainingProgress() >= 1) unmet.push_back(t.ConditionType);
        return special->CanStartForConditions(unmet);
    }
    return step.Quest && step.Quest->CanStart(step.NeedProgress());
}

// Follows the same rule as the choice in `StartQuest`, so the two must change together: the final
// quest counts only when no resource is short, otherwise one startable short step is enough.
bool QuestChainBehaviour::CanStartNextQuest(const std::vector<QuestChainElem>& steps) const {
    if (AreResourcesComplete(steps)) {
        QuestBehaviour* final = FinalQuest();
        return final && final->CanStart();
    }
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        if (steps[i].RemainingProgress() >= 1 && CanStartResourceQuest(steps[i])) return true;
    return false;
}

void QuestChainBehaviour::GetUnmetConditions(const QuestChainElem& step) {
    unmetConditions.clear();
    for (const QuestConditionTarget& t : step.Conditions)
        if (t.RemainingProgress() >= 1) unmetConditions.push_back(t.ConditionType);
}
