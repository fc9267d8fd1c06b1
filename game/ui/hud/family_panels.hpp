#pragma once

#include "engine/scene/object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/hud/hud_player_element.hpp"

class PlayerTeleporter;

// How far the growing child has come ("62%"), shown while a child grows and no hole information
// panel shows. It follows the family only while its window is open.
class GrowChildPanel : public eng::Component, public IWindowChild {
  public:
    eng::Ref<Tolmek::UI::Bar> bar;
    eng::Ref<eng::ui::Text> progressText;
    bool isSubscribed = false;
    void WindowChangeState(bool enabled) override;
    void UpdatePanel(bool animated);

  private:
    void Subscribe();
    void Unsubscribe();
    void BindTeleporter();
    eng::ConnectionList links_;
    eng::Connection teleporterLink_;
};

// The family's shared satiety and the attack malus hunger gives the followers ("-25%"), shown
// while there is a spouse or a child and no hole information panel shows.
class FamilySatietyPanel : public HudPlayerElement {
  public:
    static constexpr int notDefinedAttackPerc = -1;
    eng::Ref<Tolmek::UI::Bar> bar;
    eng::Ref<eng::ui::Text> attackPowerPerText;
    eng::Ref<eng::GameObject> damagePanelGo;
    int curDamageBonusPerc = notDefinedAttackPerc;
    void UpdatePanel(bool animated);

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;
    void Refresh() override { UpdatePanel(false); }
};
