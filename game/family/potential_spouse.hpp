#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

// The mark of a candidate spouse: an object on the "AI" layer whose trigger, entered by the
// player, offers the spouse.
class IWifeBehaviour {
  public:
    virtual ~IWifeBehaviour() = default;
};

// A candidate spouse standing at a fixed place: shown, and able to be met, only while the player
// is nearer than the family's `potentialSpouseGraphicRange` (checked every `checkInterval`
// seconds and at once on a location change), and turning towards a player within
// `lookAtPlayerRadius` outside the hole rooms.
class PotentialSpouse : public eng::Component, public IWifeBehaviour {
  public:
    float checkInterval = 2;
    float lookAtPlayerRadius = 10;
    float rotationSpeed = 180;
    eng::Ref<eng::GameObject> graphicRoot;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool IsShown() const { return shown_; }
    bool IsPlayerInHole() const;
    void CheckDisable();

  private:
    void Show(bool visible);

    float checkCooldown_ = 0;
    bool shown_ = false;
    bool subscribed_ = false;
    eng::Ref<eng::GameObject> playerObj_;
    eng::ConnectionList connections_;
};
