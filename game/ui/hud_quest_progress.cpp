/*
 * Shows the running quest's progress on one of several child panels, which draw it as counts,
 * percentages, icons or the child's current need. The controller receives the spawner's events,
 * resolves a chain to its current step and picks the panel whose questIds hold that step's
 * identifier, or else the fallback. It calls Setup when the panel or quest changes and
 * UpdateProgress on each event. A cancel, a completion or a quest without a panel ends in
 * ClearPanel, which hides everything.
 */
#include "game/ui/hud_quest_progress.hpp"

#include <algorithm>
#include <typeinfo>

#include "engine/core/log.hpp"
#include "engine/core/type_name.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/creatures/creature_types.hpp"
#include "game/family/child_progression_processor.hpp"
#include "game/family/family_manager.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/collect_quests.hpp"
#include "game/progression/hunting_quests.hpp"
#include "game/progression/quest_behaviour.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_spawner.hpp"
#include "game/save/json/modules/saved_kinds.hpp"
#include "game/ui/hud_common.hpp"
#include "game/ui/hud_quest_names.hpp"
#include "game/ui/ui_manager.hpp"

namespace {
constexpr const char* kOfQuest = " у квеста ";
constexpr const char* kNoItemIcon = "Не найден ItemUiInfo для квестовой иконки ";
constexpr const char* kNoNpcIcon = "Не найден NpcUiInfo для квестовой иконки ";
std::string Percent(double share01) {
    return SimpleQuestProgressPanel::PercentText(share01);
}
// The cast cuts fractions instead of rounding, so 2.9 of 5 reads "2/5" and a goal does not look
// reached early.
std::string Counts(const QuestBehaviour* q) {
    return std::to_string(static_cast<long>(q->CurProgress())) + "/" +
           std::to_string(static_cast<long>(q->NeedProgress()));
}
}  // namespace

// The share is clamped before scaling: 0.427 gives "43%", and 1.3 gives "100%".
std::string SimpleQuestProgressPanel::PercentText(double share01) {
    return std::to_string(hud::RoundHalfEven(std::clamp(share01, 0.0, 1.0) * 100)) + "%";
}

bool QuestProgressPanelBase::IsSuitable(const QuestBehaviour* quest) const {
    return quest && std::find(questIds.begin(), questIds.end(), quest->Id()) != questIds.end();
}

// Hunger and thirst are read from the player's live state, not from the quest's own counter, and
// show 0% while no player manager is registered. Other quests show their counts.
std::string SimpleQuestProgressPanel::ProgressLine(QuestBehaviour* quest) {
    PlayerManager* pm = PlayerManager::IsRegistered() ? PlayerManager::Instance() : nullptr;
    if (quest->Id() == QuestId::SatisfyHunger)
        return Percent(pm ? pm->SaveData().curSatietyPercent : 0.0);
    if (quest->Id() == QuestId::SatisfyThirst) return Percent(pm ? pm->CurHydration() : 0.0);
    return Counts(quest);
}

void SimpleQuestProgressPanel::Clear() {
    hud::SetText(progressText, "");
}

void SimpleQuestProgressPanel::UpdateProgress(QuestBehaviour* quest) {
    hud::SetText(progressText, ProgressLine(quest));
}

void CollectQuestProgressPanel::Clear() {
    hud::SetText(collectCountText, "");
    if (collectItemIcon) hud::SetActive(collectItemIcon->gameObject(), false);
}

// Three quests have fixed pictures; the rest must name an item through IQuestDisplayItemSource. A
// quest without that interface, or with ItemType::None, hides the icon silently, while an item
// with no UI entry is logged as an error.
void CollectQuestProgressPanel::Setup(QuestBehaviour* quest) {
    if (!collectItemIcon) return;
    std::string sprite;
    switch (quest->Id()) {
        case QuestId::CollectFood:
            sprite = foodSprite;
            break;
        case QuestId::StealMousetrap:
            sprite = mouseTrapPartIcon;
            break;
        case QuestId::GoldCheese:
            sprite = goldCheeseSprite;
            break;
        default:
            if (auto* src = dynamic_cast<IQuestDisplayItemSource*>(quest);
                src && src->DisplayItemType() != ItemType::None) {
                UIManager* ui = UIManager::IsRegistered() ? UIManager::Instance() : nullptr;
                const auto* info = ui ? ui->FindItemUiInfo(src->DisplayItemType()) : nullptr;
                if (info) {
                    sprite = info->sprite;
                } else {
                    eng::Log::Error(
                        std::string(kNoItemIcon) +
                        Tolmek::SaveSystem::Json::detail::EnumText(src->DisplayItemType()) +
                        kOfQuest + QuestIdName(quest->Id()));
                }
            }
    }
    // An empty result keeps the old sprite on the image but hides its object, so a previous
    // quest's picture does not show.
    if (!sprite.empty()) collectItemIcon->sprite = sprite;
    hud::SetActive(collectItemIcon->gameObject(), !sprite.empty());
}

// Repeats Setup on each update, so the icon follows the quest if its display item changes between
// events.
void CollectQuestProgressPanel::UpdateProgress(QuestBehaviour* quest) {
    hud::SetText(collectCountText, Counts(quest));
    Setup(quest);
}

void HuntQuestProgressPanel::Clear() {
    if (huntArchetypeIcon) hud::SetActive(huntArchetypeIcon->gameObject(), false);
}

// A quest that is not a HuntArchetypeQuest just hides the icon. For a hunt, an unregistered
// UIManager is treated like a missing entry: both log an error and leave the icon hidden.
void HuntQuestProgressPanel::ShowIcon(QuestBehaviour* quest) {
    if (!huntArchetypeIcon) return;
    std::string sprite;
    if (auto* hunt = dynamic_cast<HuntArchetypeQuest*>(quest)) {
        UIManager* ui = UIManager::IsRegistered() ? UIManager::Instance() : nullptr;
        if (const auto* info = ui ? ui->FindNpcUiInfo(hunt->HuntAIType()) : nullptr)
            sprite = info->sprite;
        else
            eng::Log::Error(std::string(kNoNpcIcon) + AITypeName(hunt->HuntAIType()) + kOfQuest +
                            QuestIdName(quest->Id()));
    }
    if (!sprite.empty()) huntArchetypeIcon->sprite = sprite;
    hud::SetActive(huntArchetypeIcon->gameObject(), !sprite.empty());
}

void FeedFamilyQuestProgressPanel::Clear() {
    hud::SetText(feedFamilyText, "");
}

void FeedFamilyQuestProgressPanel::UpdateProgress(QuestBehaviour* quest) {
    const float need = quest->NeedProgress();
    // The check prevents a division by zero; a progress of 3 with a need of 4 gives "75%".
    hud::SetText(feedFamilyText, need > 0 ? Percent(quest->CurProgress() / need) : "0%");
}

void TeachChildQuestProgressPanel::Show(bool demand, bool hunt, bool food) {
    hud::SetActive(demandPanel, demand);
    if (huntDemandIcon) hud::SetActive(huntDemandIcon->gameObject(), hunt);
    if (eatDemandIcon) hud::SetActive(eatDemandIcon->gameObject(), food);
}

// Redraws only when the child's need differs from displayedNeed, unless forced; the forced path is
// needed when the panel must be drawn although the need is the same. No family manager or no
// current child counts as ChildNeed::None.
void TeachChildQuestProgressPanel::Display(bool force) {
    FamilyManager* f = FamilyManager::Loaded();
    const FamilyManager::ChildLevelingData* child = f ? f->GetCurrentChild() : nullptr;
    const ChildNeed need = child ? child->curNeed : ChildNeed::None;
    if (!force && need == displayedNeed) return;
    displayedNeed = need;
    UIManager* ui = UIManager::IsRegistered() ? UIManager::Instance() : nullptr;
    AIType prey{};
    ItemType food{};
    if (ChildProgressionProcessor::TryGetHuntTargetType(need, prey)) {
        const auto* info = ui ? ui->FindNpcUiInfo(prey) : nullptr;
        // Without a UI entry the icon keeps its earlier sprite and is still shown.
        if (huntDemandIcon && info) huntDemandIcon->sprite = info->sprite;
        Show(true, true, false);
    } else if (ChildProgressionProcessor::TryGetFoodType(need, food)) {
        const auto* info = ui ? ui->FindItemUiInfo(food) : nullptr;
        if (eatDemandIcon && info) eatDemandIcon->sprite = info->sprite;
        Show(true, false, true);
    } else if (need == ChildNeed::WATER) {
        // Water has no item to look up, so it borrows the food icon's image with a sprite of its
        // own.
        if (eatDemandIcon) eatDemandIcon->sprite = thirstIcon;
        Show(true, false, true);
    } else {
        // With no need, the panel and the hunt icon stay on with the sprite they last had; a need
        // that none of the branches above knows hides all three objects.
        const bool none = need == ChildNeed::None;
        Show(none, none, false);
    }
}

void QuestProgressPanelController::OnInitializeUI() {
    progressPanels = gameObject()->GetComponentsInChildren<QuestProgressPanelBase>(true);
    for (QuestProgressPanelBase* p : progressPanels)
        hud::SetActive(p->gameObject(), false);
    // The controller hides its own object as well; the spawner's signals still reach it, and Show
    // turns it back on.
    hud::SetActive(gameObject(), false);
    QuestSpawner* s = hud::CurrentQuestSpawner();
    if (!s) return;
    connections_ += s->QuestStartEvent.Connect([this](IQuest* q) { Show(q, true); });
    connections_ += s->QuestEvent.Connect([this](IQuest* q) { Show(q, false); });
    connections_ += s->QuestCancelEvent.Connect([this](IQuest*) { ClearPanel(); });
    connections_ += s->QuestCompleteEvent.Connect([this](IQuest*) { ClearPanel(); });
}

// Differs from hud::ResolveQuest in logging a quest that is neither a chain nor a QuestBehaviour.
// A null quest gives null without a log.
QuestBehaviour* QuestProgressPanelController::Resolve(IQuest* quest) const {
    if (!quest) return nullptr;
    if (auto* chain = hud::AsChain(quest)) return chain->CurQuest();
    if (auto* single = dynamic_cast<QuestBehaviour*>(quest)) return single;
    eng::Log::Error(std::string(kPrefix) + "Failed to resolve quest panel for " +
                    eng::ShortTypeName(typeid(*quest)) + ".");
    return nullptr;
}

QuestProgressPanelBase* QuestProgressPanelController::Choose(QuestBehaviour* quest) const {
    QuestProgressPanelBase* chosen = nullptr;
    for (QuestProgressPanelBase* p : progressPanels) {
        // The fallback is left out of the search even if its own identifiers match, so it cannot
        // compete with a dedicated panel.
        if (p == fallbackPanel.Get() || !p->IsSuitable(quest)) continue;
        if (!chosen) {
            chosen = p;
            continue;
        }
        // The first match in the order of progressPanels wins; stopping here limits the report to
        // one error per call, however many panels match.
        eng::Log::Error(std::string(kPrefix) +
                        "More than one progress panel is configured for quest " +
                        QuestIdName(quest->Id()) + ".");
        break;
    }
    if (chosen) return chosen;
    if (!fallbackPanel)
        eng::Log::Error(std::string(kPrefix) + "Fallback panel is not assigned for quest " +
                        QuestIdName(quest->Id()) + ".");
    return fallbackPanel.Get();
}

// The old panel is cleared only when another takes over. Only members of progressPanels are
// switched, so the fallback must also be among the panels found at initialization to become
// visible.
void QuestProgressPanelController::Activate(QuestProgressPanelBase* panel) {
    if (activePanel && activePanel != panel) activePanel->Clear();
    for (QuestProgressPanelBase* p : progressPanels)
        hud::SetActive(p->gameObject(), p == panel);
    activePanel = panel;
}

void QuestProgressPanelController::Show(IQuest* quest, bool forceSetup) {
    QuestBehaviour* q = Resolve(quest);
    QuestProgressPanelBase* panel = q ? Choose(q) : nullptr;
    if (!q || !panel) return ClearPanel();
    // The quest is compared as well as the panel, because a chain can move to a new step that uses
    // the same panel and still needs its Setup. curQuest is therefore updated only after this
    // check.
    if (forceSetup || panel != activePanel || q != curQuest.Get()) {
        Activate(panel);
        panel->Setup(q);
    }
    panel->UpdateProgress(q);
    curQuest = q;
    hud::SetActive(gameObject(), true);
}

// May be called repeatedly: with no active panel it just hides the objects again. Resetting
// curQuest makes the next Show run Setup, even for the same quest.
void QuestProgressPanelController::ClearPanel() {
    if (activePanel) activePanel->Clear();
    activePanel = nullptr;
    curQuest.Reset();
    for (QuestProgressPanelBase* p : progressPanels)
        hud::SetActive(p->gameObject(), false);
    hud::SetActive(gameObject(), false);
}
