#pragma once

#include <cstdint>

#include "engine/scene/object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/hud/hud_player_element.hpp"

class PlayerDamageTaker;
class PlayerEater;
class PlayerSleeper;
class DamageTaker;

// The player's health: set at once on binding and when the window opens, animated on damage and
// restoration.
class HealthBar : public HudPlayerElement, public IWindowChild {
  public:
    void WindowChangeState(bool enabled) override;

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;

  private:
    void Show(bool animated);
    eng::Ref<Tolmek::UI::Bar> bar;
    eng::Ref<DamageTaker> damageTaker;
};

// The player's satiety, animated on each change.
class SatietyBar : public HudPlayerElement, public IWindowChild {
  public:
    void WindowChangeState(bool enabled) override;

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;

  private:
    void Show(bool animated);
    eng::Ref<Tolmek::UI::Bar> bar;
    eng::Ref<PlayerEater> eater;
};

// Cheerfulness out of 100, with the damage bonus it gives ("+20%", "-30%", hidden at 0).
class CheerfulBar : public HudPlayerElement, public IWindowChild {
  public:
    eng::Ref<eng::ui::Text> damageBuffText;
    eng::Ref<eng::GameObject> damagePanelGo;
    void WindowChangeState(bool enabled) override;

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;

  private:
    void Show(bool animated);
    void ShowBonus();
    eng::Ref<Tolmek::UI::Bar> bar;
    eng::Ref<PlayerSleeper> playerSleeper;
    int shownBonus_ = 0;
    bool bonusShown_ = false;
};

// Hydration in whole portions, and the icon that satiety falls faster while it is at 0.
class ThirstPanel : public eng::Component, public IInitializableUI {
  public:
    eng::Ref<eng::GameObject> satietyFallIcon;
    void OnInitializeUI() override;
    void OnEnable() override;

  private:
    void Show(bool animated);
    eng::Ref<Tolmek::UI::Bar> bar;
    eng::Connection changed_;
    bool initialized_ = false;
};

// The level number, rewritten only when it changes.
class LvlIcon : public eng::Component, public IInitializableUI {
  public:
    eng::Ref<eng::ui::Text> lvlText;
    int curLevel = 0;
    void OnInitializeUI() override;
    void WriteLevel();

  private:
    void Init();
    eng::Connection loaded_, gained_;
};

// Shown exactly while the player is in combat.
class CombatIcon : public HudPlayerElement {
  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject*) override {}
    void Refresh() override;
};

// A red flash over the screen each time the player takes damage: the frame's image starts at
// `peakAlpha` and fades out over `flashSeconds` of game time; a new hit restarts it, and the
// window's closing stops it.
class DamagedFrame : public HudPlayerElement, public IWindowChild {
  public:
    float peakAlpha = 0.6f;
    float flashSeconds = 0.45f;
    void WindowChangeState(bool enabled) override;
    void Update() override;
    bool IsPlaying() const { return left_ > 0; }

  protected:
    void Bind(eng::GameObject* player) override;

  private:
    void Show(float alpha);
    float left_ = 0;
};

// The heart on the map button: shown exactly while a spouse can be taken (the player has reached
// the spouse level and has none yet); re-evaluated on every level-up and when the current player
// takes a spouse.
class MapHeartIcon : public HudPlayerElement {
  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;
    void Refresh() override;
};

// The frames shown each second of real time, as "60 FPS", rewritten once a second when it
// changed.
class FrameRateText : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> text;
    void Update() override;

  private:
    float seconds_ = 0;
    int frames_ = 0;
    int shown_ = -1;
};

// The total play time "hh:mm:ss", rewritten only when the whole seconds change.
class TotalPlayTimePanel : public eng::Component {
  public:
    eng::Ref<eng::ui::Text> timeText;
    int64_t shownSeconds = -1;
    void Update() override;
};
