/*
 * Decides which quest runs next. ChoiceQuest first eases penalties that block every candidate,
 * then tries important quests, then lets the current quest continue, and finally falls back to the
 * weighted draw in NextValidQuest. The winner goes to StartCurQuest; with no winner, another
 * attempt is scheduled. IsQuestSelectable is the common filter on these paths, and
 * curImportantQuest remembers where the scan of important quests begins.
 */
#include <algorithm>
#include <climits>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"

namespace {
constexpr const char* kNoQuest = "QuestSpawner: No available quest found.";

// The list must not be empty; both callers check this first.
template <class T>
T* Pick(std::vector<T*>& v) {
    return v[static_cast<size_t>(QuestRandom().Range(0, static_cast<int>(v.size())))];
}
}  // namespace

bool QuestSpawner::IsInForest() const {
    const PlayerManager* pm = Managers::player();
    return pm && (static_cast<int>(pm->CurLocation()) & pm->forestMask) != 0;
}

// While the manager is in debug mode, only quests with exclusive priority pass. Without a manager,
// penalties do not count.
bool QuestSpawner::IsQuestSelectable(IQuest* quest, bool ignorePenalties) const {
    if (!quest || !quest->IsEnabled() || !quest->IsConfigurationValid()) return false;
    const QuestManager* qm = Managers::quest();
    if (qm && qm->IsDebug() && !quest->HasDebugExclusivePriority()) return false;
    return ignorePenalties || !qm || qm->GetPenalty(quest) == 0;
}

// A quest marked for one place passes only there. With both flags or neither it passes everywhere:
// for neither, the first test holds outside the forest and the second inside it.
bool QuestSpawner::IsQuestAvailableInCurrentLocation(const IQuest* quest) const {
    const bool inForest = IsInForest();
    return inForest == quest->IsForestQuest() || inForest != quest->IsHouseQuest();
}

bool QuestSpawner::IsChainValid(IQuest* quest) const {
    auto* chain = dynamic_cast<QuestChainBehaviour*>(quest);
    return chain && chain->IsChainValid();
}

int QuestSpawner::ImportantIndex(const IQuest* quest) const {
    const auto it = std::find(importantQuests.begin(), importantQuests.end(), quest);
    return it == importantQuests.end() ? -1 : static_cast<int>(it - importantQuests.begin());
}

void QuestSpawner::ValidateChainMappings() {
    for (IQuest* quest : questList)
        if (auto* chain = dynamic_cast<QuestChainBehaviour*>(quest); chain && chain->IsEnabled())
            chain->ValidateConditionMappings();
}

void QuestSpawner::ChoiceQuest() {
    ValidateChainMappings();
    ReduceBlockingPenalties();
    // IsHaveImportantQuest overwrites curImportantQuest, so the old value is saved in case its
    // find is turned down.
    IQuest* remembered = curImportantQuest;
    if (IQuest* important = IsHaveImportantQuest()) {
        // An important chain does not interrupt a different chain that is still valid; an
        // important single quest does.
        const bool keepChain = important->IsChain() && m_curQuest && m_curQuest != important &&
                               m_curQuest->IsChain() && IsQuestSelectable(m_curQuest, false) &&
                               IsChainValid(m_curQuest);
        if (keepChain) {
            curImportantQuest = remembered;
        } else {
            prevQuest = m_curQuest;
            SetCurQuest(important);
        }
    } else if (m_curQuest && IsQuestSelectable(m_curQuest, false) && m_curQuest->CanStart() &&
               m_curQuest->Category() != QuestCategory::Important) {
        // The current quest (a chain between its steps) continues.
    } else {
        // Cleared first, so the CanStart checks in the draw run with no current quest.
        SetCurQuest(nullptr);
        SetCurQuest(NextValidQuest());
    }
    if (!m_curQuest) {
        eng::Log::Info(kNoQuest);
        ScheduleChoice(kRetryPause);
        return;
    }
    StartCurQuest(m_curQuest);
}

// Starts at the remembered quest and wraps around: with four entries and index 2 the order is 2,
// 3, 0, 1. An unknown or null quest starts at 0. Location is not considered.
IQuest* QuestSpawner::ScanImportantSingles() {
    const size_t n = importantQuests.size();
    const int at = ImportantIndex(curImportantQuest);
    const size_t first = at < 0 ? 0 : static_cast<size_t>(at);
    for (size_t k = 0; k < n; ++k) {
        IQuest* quest = importantQuests[(first + k) % n];
        if (!quest->IsChain() && IsQuestSelectable(quest, false) && quest->CanStart()) return quest;
    }
    return nullptr;
}

// The lowest ImportantRank wins, and the strict comparison leaves ties to the earlier entry.
QuestChainBehaviour* QuestSpawner::BestImportantChain() {
    QuestChainBehaviour* best = nullptr;
    int bestRank = INT_MAX;
    for (IQuest* quest : importantQuests) {
        auto* chain = dynamic_cast<QuestChainBehaviour*>(quest);
        if (!chain || !IsQuestSelectable(chain, false) || !chain->IsChainValid()) continue;
        if (chain->ImportantRank() < bestRank) {
            best = chain;
            bestRank = chain->ImportantRank();
        }
    }
    return best;
}

// Single quests come first, then the important chain already under way, then the best-ranked
// chain. Continuing the current chain before ranking stops a lower rank from displacing it
// mid-way. As a side effect, curImportantQuest moves to the find, or to the front of the list if
// there is none.
IQuest* QuestSpawner::IsHaveImportantQuest() {
    if (importantQuests.empty()) return nullptr;
    IQuest* found = ScanImportantSingles();
    if (!found && m_curQuest && m_curQuest->IsChain() &&
        m_curQuest->Category() == QuestCategory::Important &&
        IsQuestSelectable(m_curQuest, false) && IsChainValid(m_curQuest))
        found = m_curQuest;
    if (!found) found = BestImportantChain();
    curImportantQuest = found ? found : importantQuests.front();
    return found;
}

std::optional<QuestCategory> QuestSpawner::ChooseCategory(
    const std::vector<QuestCategoryChance>& categoryChances, float r) {
    // s is the sum of the weights already passed. With weights 2, 3 and 5, a roll of 4 fails 0 to
    // 2 and lands in 2 to 5, the second row. Both ends are inclusive, so a roll of exactly 2 goes
    // to the first row.
    float s = 0;
    for (const QuestCategoryChance& row : categoryChances) {
        if (s <= r && r <= s + row.chance) return row.category;
        s += row.chance;
    }
    return std::nullopt;
}

IQuest* QuestSpawner::NextValidQuest() {
    // Works on a copy because categories without a startable quest are struck out. If the 3 of
    // weights 2, 3 and 5 fails, the next roll is over 7. When only zero weights remain, the roll
    // is 0 and the first row is drawn.
    std::vector<QuestCategoryChance> working = categoriesChances;
    while (!working.empty()) {
        float total = 0;
        for (const QuestCategoryChance& row : working)
            total += row.chance;
        const float r = std::min(total, QuestRandom().Value() * total);
        const std::optional<QuestCategory> category = ChooseCategory(working, r);
        if (!category) return nullptr;  // a roll past every row ends the roulette
        const QuestCategory drawn = *category;
        std::vector<IQuest*> candidates;
        for (IQuest* quest : questList)
            if (quest->Category() == drawn && IsQuestSelectable(quest, false) &&
                IsQuestAvailableInCurrentLocation(quest))
                candidates.push_back(quest);
        if (drawn == QuestCategory::Building) PrioritizeConstructionChains(candidates);
        // CanStart is asked only of the quest picked; a refusal removes it, so the loop ends.
        while (!candidates.empty()) {
            IQuest* pick = Pick(candidates);
            if (pick->CanStart()) return pick;
            candidates.erase(std::find(candidates.begin(), candidates.end(), pick));
        }
        working.erase(
            std::find_if(working.begin(), working.end(),
                         [drawn](const QuestCategoryChance& c) { return c.category == drawn; }));
    }
    return nullptr;
}

// Leaves at most one construction chain beside the other building quests, chosen at random among
// the valid chains with the lowest required level. Levels 5, 3 and 3 leave one of the two at 3.
void QuestSpawner::PrioritizeConstructionChains(std::vector<IQuest*>& categoryQuests) const {
    std::vector<IQuest*> lowest;
    int lowestLevel = INT_MAX;
    for (IQuest* quest : categoryQuests) {
        auto* chain = dynamic_cast<ConstructionQuestChain*>(quest);
        if (!chain || !chain->IsChainValid()) continue;
        const int level = chain->RequiredPlayerLevel();
        if (level < lowestLevel) lowest.clear(), lowestLevel = level;
        if (level == lowestLevel) lowest.push_back(quest);
    }
    std::erase_if(categoryQuests,
                  [](IQuest* q) { return dynamic_cast<ConstructionQuestChain*>(q); });
    if (!lowest.empty()) categoryQuests.push_back(Pick(lowest));
}

// Lowers penalties only while each quest that could otherwise start is penalised; one such quest
// at 0 ends the work, and so does having none. The loop relies on ReducePenalties bringing a
// penalty down to 0 in the end.
void QuestSpawner::ReduceBlockingPenalties() {
    QuestManager* qm = Managers::quest();
    if (!qm) return;
    while (true) {
        bool blocked = false;
        for (IQuest* quest : questList) {
            if (!IsQuestSelectable(quest, true)) continue;
            const bool inChances = std::any_of(
                categoriesChances.begin(), categoriesChances.end(),
                [quest](const QuestCategoryChance& c) { return c.category == quest->Category(); });
            const bool candidate = quest->Category() == QuestCategory::Important ||
                                   quest == m_curQuest ||
                                   (inChances && IsQuestAvailableInCurrentLocation(quest));
            if (!candidate || !quest->CanStart()) continue;
            if (qm->GetPenalty(quest) == 0) return;
            blocked = true;
        }
        if (!blocked) return;
        qm->ReducePenalties();
    }
}
