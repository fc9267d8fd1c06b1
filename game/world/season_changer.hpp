#pragma once

#include <functional>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/kinds/domain_kinds.hpp"

class SeasonManager;

// Turns the season beside the season manager. Each frame, once the clock has reached the current
// season's length, the clock resets and the switch arms; the next sleep in a bedroom flips the
// season, raises `ChangeSeasonEvent`, asks the scene transitions to reload the gameplay scene that
// the scene selector names (asynchronously) and disarms. It hears every sleep of the player's
// sleeper from its creation to its destruction. Without a season manager it does nothing.
class SeasonChanger : public eng::Component {
  public:
    using SeasonType = ::SeasonType;
    using LocationType = ::LocationType;

    // Authored tuning (seconds; a location mask).
    float summerDurationNovice = 1200;
    float summerDurationExperienced = 900;
    float winterDuration = 900;
    int bedroomMask = 136;

    float CurSeasonDuration() const;
    bool IsPlayerInBedroom() const;
    LocationType PlayerLoc() const;

    void Awake() override;
    void Update() override;
    // The player slept (the sleeper's `Slept`).
    void OnSlept();

    eng::Signal<> ChangeSeasonEvent;

    // Replaces the reload of the gameplay scene after a turn (none: through the scene
    // transitions).
    static void SetReloadGameScene(std::function<void()> reload);

  private:
    static void ReloadGameScene();
    static inline std::function<void()> reload_;
};
