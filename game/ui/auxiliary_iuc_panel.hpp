#pragma once

#include <functional>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/ui/iuc_panel.hpp"
#include "game/ui/reactive_ui.hpp"
#include "game/ui/window.hpp"

class PlayerMove;
class PlayerTeleporter;

// The tutorial hints' scheduler: watches the first move of the run, level-ups, location changes,
// the family, the golden cheese and in-game skin unlocks, and queues the matching hint with the
// card dispatcher, which shows it through the hint pager when it is safe and still relevant. The
// cottage-entry hint is shown at most `maxHouseEnterIUCCount` times over the whole game (the
// count is the service manager's saved `curhouseEnterIUCCount`). A hint type without an entry
// shows nothing but still runs what follows its showing.
class AuxiliaryIUCPanel : public eng::Component, public IInitializableUI {
  public:
    enum class AuxiliaryEventType {
        PotentialWife = 0,
        Child1Stage = 2,
        Child2Stage = 3,
        ChildLeave = 5,
        Into = 6,
        FirstHoleEnter = 7,
        FirstBuildEnter = 8,
        MakeChild = 9,
        CottageFind = 10,
        FirstGoldCheese = 11,
        MouseGoldSkin = 12,
        MouseKingSkin = 13,
    };
    struct AuxiliaryEvent {
        AuxiliaryEventType type = AuxiliaryEventType::Into;
        std::vector<InfoUnitChain> IUCList;
    };
    static constexpr const char* kEmptyHint = "AuxiliaryIUCPanel: a hint without cards: ";
    static constexpr const char* kUnknownHint = "AuxiliaryIUCPanel: an unknown hint type: ";
    static constexpr const char* kNullRef = "Null ref: AuxiliaryIUCPanel";

    // Authored.
    std::vector<AuxiliaryEvent> auxiliaryEvents;
    int lvlCottageFind = 5;

    bool IsFirstMove = false;
    bool isChildReplacing = false;

    void OnInitializeUI() override;
    void OnDestroy() override;
    void EnqueueAuxiliaryHint(ReactiveUiKind kind, AuxiliaryEventType type,
                              std::function<bool()> isStillRelevant,
                              std::function<void()> afterShown);
    void BindPlayer(PlayerMove* move, PlayerTeleporter* teleporter);
    void DropPlayer();

    // The moments, callable from the events they listen to.
    void OnFirstMove();
    void OnLevelUp(int level);
    void OnLocationChanged(LocationType current);
    void OnChildCreated();
    void OnChildStageChanged();
    void OnChildReleased();
    void OnGoldCheeseChanged();
    void OnSkinAcquired(int skinType, bool inGame);

  private:
    bool AnyHoleVisited() const;
    bool CanShowWife() const;
    bool CanShowCottage() const;
    bool CanShowMakeChild() const;
    bool CanShowHouseEnter() const;
    int MakeChildLevel() const;
    bool ShowHint(AuxiliaryEventType type);
    void Validate() const;
    IUCPanel* Pager();

    eng::ConnectionList managers_;
    eng::Connection move_, houseEnter_, holeEnter_;
};

void from_json(const eng::Json& j, AuxiliaryIUCPanel::AuxiliaryEvent& r);
void to_json(eng::Json& j, const AuxiliaryIUCPanel::AuxiliaryEvent& r);
