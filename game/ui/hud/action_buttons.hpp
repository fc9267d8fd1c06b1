#pragma once

#include <string>

#include "engine/scene/object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/ui/hud/xor_buttons.hpp"

class ConstructionSite;
class PlayerAgressor;
class PlayerBrain;
class PlayerCommand;
class PlayerEater;
class PlayerFamilyController;
class PlayerHoleBuilder;
class PlayerPicker;
class PlayerSleeper;
class PlayerTargetDetector;
class PlayerTeleporter;
class PlayerWifeKeeper;

// Whether the player can drink: water in reach and room for a portion, or water in reach and a
// following child that needs water. False without an eater.
bool HudCanDrink(const PlayerEater* eater, const PlayerFamilyController* family);
// Whether the player can eat now, possibly putting down a carried non-food first.
bool HudCanEat(const PlayerEater* eater, const PlayerPicker* picker);

// Shown while drinking is not possible; dimmed while nothing can be eaten or an undoable command
// runs. The tap sets the input hub's eat flag.
class EatButton : public XORButton {
  public:
    bool isCommandExecuting = false;
    bool NeedToBeEnabled() const override;
    void Eat();
    void UpdateInteractableState();

  protected:
    void OnTap() override { Eat(); }
    void Bind(eng::GameObject* player) override;
    void Refresh() override;

  private:
    eng::Ref<PlayerEater> eater;
    eng::Ref<PlayerPicker> picker;
    eng::Ref<PlayerBrain> brain;
    eng::Ref<PlayerFamilyController> familyController;
};

// Shown while the player can drink; the tap sets the drink flag.
class DrinkButton : public XORButton {
  public:
    bool NeedToBeEnabled() const override;
    void Drink();

  protected:
    void OnTap() override { Drink(); }
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;
    void Refresh() override;

  private:
    eng::Ref<PlayerEater> eater;
    eng::Ref<PlayerFamilyController> familyController;
};

// Shown in combat with a target, or when no other button wants the slot. Held down it keeps the
// attack flag set every frame; released, hidden or resumed from a pause it clears it.
class AttackButton : public XORButton, public eng::ui::IPointerHandler {
  public:
    bool attackWhilePressed = true;
    bool buttonPressed = false;
    bool NeedToBeEnabled() const override;
    void OnPointerDown(const eng::ui::PointerEventData&) override;
    void OnPointerUp(const eng::ui::PointerEventData&) override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

  protected:
    void OnUiInit() override;
    void Bind(eng::GameObject*) override {}
};

// Shown at a construction site that can still take a level; the tap builds it.
class BuildButton : public XORButton {
  public:
    bool NeedToBeEnabled() const override;
    void OpenBuildWindow();

  protected:
    void OnTap() override { OpenBuildWindow(); }
    void Bind(eng::GameObject* player) override;

  private:
    eng::Ref<PlayerHoleBuilder> builder;
    eng::Ref<ConstructionSite> nearCS;
};

// Shown while a candidate spouse in reach can be taken; the tap raises the get-spouse event.
class GetWifeButton : public XORButton {
  public:
    bool NeedToBeEnabled() const override;
    void GetWife();

  protected:
    void OnTap() override { GetWife(); }
    void Bind(eng::GameObject* player) override;

  private:
    eng::Ref<PlayerPicker> picker;
    eng::Ref<PlayerWifeKeeper> wifeKeeper;
};

// Shown at a teleport; its picture says whether the teleport leads out of the hole or in.
class HomeButton : public XORButton {
  public:
    std::string tpInSprite, tpOutSprite;
    eng::Ref<eng::ui::Image> buttonImg;
    LocationType outLocMask = static_cast<LocationType>(17);
    bool NeedToBeEnabled() const override;
    void Teleport();

  protected:
    void OnTap() override { Teleport(); }
    void Bind(eng::GameObject* player) override;

  private:
    void ShowSprite();
    eng::Ref<PlayerTeleporter> teleporter;
};

// Shown at a way out to the other scene; its picture shows where it leads.
class LocationChangeButton : public XORButton {
  public:
    eng::Ref<eng::ui::Image> buttonImg;
    std::string forestSprite, houseSprite;
    bool NeedToBeEnabled() const override;
    void ChangeLocation();

  protected:
    void OnTap() override { ChangeLocation(); }
    void Bind(eng::GameObject* player) override;
    void Refresh() override;

  private:
    eng::Ref<PlayerTeleporter> teleporter;
};

// Shown in the hole's rooms; dimmed until the player is tired enough to sleep.
class SleepButton : public XORButton {
  public:
    eng::Signal<> Clicked;
    bool NeedToBeEnabled() const override;
    void Sleep();

  protected:
    void OnTap() override { Sleep(); }
    void OnUiInit() override;
    void Bind(eng::GameObject* player) override;
    void Refresh() override;

  private:
    eng::Ref<PlayerSleeper> sleeper;
    eng::Ref<PlayerTeleporter> teleporter;
};
