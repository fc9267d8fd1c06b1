#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/progression/quest_types.hpp"
#include "game/ui/window.hpp"

namespace eng::ui {
class Text;
class Image;
}  // namespace eng::ui
class QuestBehaviour;

// One progress line of the quest card, serving the quests listed in `questIds`.
class QuestProgressPanelBase : public eng::Component, public IInitializableUI {
  public:
    std::vector<QuestId> questIds;
    void OnInitializeUI() override {}
    virtual void Clear() {}
    virtual void Setup(QuestBehaviour* quest) = 0;
    virtual void UpdateProgress(QuestBehaviour* quest) = 0;
    bool IsSuitable(const QuestBehaviour* quest) const;
};

// "{cur}/{need}", or the satiety and hydration of the needs quests as "12%".
class SimpleQuestProgressPanel : public QuestProgressPanelBase {
  public:
    eng::Ref<eng::ui::Text> progressText;
    void Clear() override;
    void Setup(QuestBehaviour*) override {}
    void UpdateProgress(QuestBehaviour* quest) override;
    // The line for the quest, reading the player's needs for the two needs quests.
    static std::string ProgressLine(QuestBehaviour* quest);
    // A share of 0..1 (clamped) as a whole percentage, halves to even: 0.125 reads "12%".
    static std::string PercentText(double share01);
};

// A line that never changes.
class StaticQuestProgressPanel : public QuestProgressPanelBase {
  public:
    void Setup(QuestBehaviour*) override {}
    void UpdateProgress(QuestBehaviour*) override {}
};

// "{cur}/{need}" with the item to collect.
class CollectQuestProgressPanel : public QuestProgressPanelBase {
  public:
    std::string goldCheeseSprite, foodSprite, mouseTrapPartIcon;
    eng::Ref<eng::ui::Image> collectItemIcon;
    eng::Ref<eng::ui::Text> collectCountText;
    void Clear() override;
    void Setup(QuestBehaviour* quest) override;
    void UpdateProgress(QuestBehaviour* quest) override;
};

// The creature kind a hunting quest asks for, as its picture; hidden for any other quest or a kind
// without a picture (logged).
class HuntQuestProgressPanel : public QuestProgressPanelBase {
  public:
    eng::Ref<eng::ui::Image> huntArchetypeIcon;
    void Clear() override;
    void Setup(QuestBehaviour* quest) override { ShowIcon(quest); }
    void UpdateProgress(QuestBehaviour* quest) override { ShowIcon(quest); }

  private:
    void ShowIcon(QuestBehaviour* quest);
};

// The family's feeding share as "{0}%".
class FeedFamilyQuestProgressPanel : public QuestProgressPanelBase {
  public:
    eng::Ref<eng::ui::Text> feedFamilyText;
    void Clear() override;
    void Setup(QuestBehaviour* quest) override { UpdateProgress(quest); }
    void UpdateProgress(QuestBehaviour* quest) override;
};

// What the growing child needs now, for the teaching quest: the creature to hunt, the food to
// bring or water; redrawn only when the need changes.
class TeachChildQuestProgressPanel : public QuestProgressPanelBase {
  public:
    eng::Ref<eng::GameObject> demandPanel;
    eng::Ref<eng::ui::Image> huntDemandIcon;
    eng::Ref<eng::ui::Image> eatDemandIcon;
    std::string thirstIcon;
    void Setup(QuestBehaviour*) override { Display(true); }
    void UpdateProgress(QuestBehaviour*) override { Display(false); }
    void Update() override { Display(false); }
    void Display(bool force);
    ChildNeed DisplayedNeed() const { return displayedNeed; }

  private:
    void Show(bool demand, bool hunt, bool food);
    ChildNeed displayedNeed = ChildNeed::None;
};

// Shows exactly one progress line for the current quest (a chain's current step), or the
// fallback line; configuration faults (two lines for one quest, no line and no fallback, a quest
// of another kind) are logged and leave the line hidden.
class QuestProgressPanelController : public eng::Component, public IInitializableUI {
  public:
    static constexpr const char* kPrefix = "QuestProgressPanelController: ";
    eng::Ref<QuestProgressPanelBase> fallbackPanel;

    void OnInitializeUI() override;
    void Show(IQuest* quest, bool forceSetup);
    void ClearPanel();
    QuestProgressPanelBase* ActivePanel() const { return activePanel; }

  private:
    QuestBehaviour* Resolve(IQuest* quest) const;
    QuestProgressPanelBase* Choose(QuestBehaviour* quest) const;
    void Activate(QuestProgressPanelBase* panel);
    std::vector<QuestProgressPanelBase*> progressPanels;
    QuestProgressPanelBase* activePanel = nullptr;
    eng::Ref<QuestBehaviour> curQuest;
    eng::ConnectionList connections_;
};
