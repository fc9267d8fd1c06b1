#pragma once

#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

class Achievements;

// Counts play time toward the thank-you achievement: once the progress is loaded and while fewer
// than the target hours are counted, every 15 s of game time (standing still while the game
// clock is stopped) it adds 15 to the saved `thankYouElapsedSeconds` and fires the achievement
// ThankYou; at the target it fires ThankYou once more and stops.
class ThankyouTimer : public eng::Component {
  public:
    static constexpr int kStepSeconds = 15;

    eng::Ref<Achievements> achievements;

    int ElapsedSeconds() const;
    void SetElapsedSeconds(int seconds);
    int HoursToThankYou() const;
    int ElapsedHours() const { return ElapsedSeconds() / 3600; }
    bool IsCounting() const { return counting_.IsRunning(); }

    void Start() override;
    void OnDestroy() override { dataLoaded_.Disconnect(); }

  private:
    void Initialize();
    eng::Task<void> Count();
    eng::Connection dataLoaded_;
    eng::RoutineHandle counting_;
};
