#pragma once

#include <functional>

#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reference_field.hpp"

namespace eng::ui {
class Image;
}

namespace Tolmek {

// A player of one authored clip, as the older bar's alarm uses it.
class IClipPlayer {
  public:
    virtual ~IClipPlayer() = default;
    virtual bool IsPlaying() const = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Poses the animated objects as the clip stands at `time` seconds.
    virtual void Sample(float time) = 0;
};

// The older two-image bar, held as a record by its owner. Fills run once per physics step on the
// main fill image's object and stop when the record goes away; a new fill replaces a running one.
class UI_Bar {
  public:
    static constexpr const char* kSlowlyError =
        "UI_Bar error: nullPointerException (SetValueSlowly)";
    static constexpr const char* kBackgroundError =
        "UI_Bar error: nullPointerException (SetValueSlowlyBackground)";
    static constexpr const char* kAlarmError =
        "UI_Bar error: nullPointerException (UpdateAlarmAnimation)";
    static constexpr const char* kMainObjectError =
        "UI_Bar error: nullPointerException (MainBarObject)";

    eng::Ref<eng::GameObject> MainBarObject;
    eng::Ref<eng::ui::Image> mainFillImage;
    eng::Ref<eng::ui::Image> animFillImage;
    IClipPlayer* alarmAnimation = nullptr;
    float alarmValue = 900;
    bool alarmWhenLess = false;

    UI_Bar() = default;
    UI_Bar(const UI_Bar&) = delete;
    UI_Bar& operator=(const UI_Bar&) = delete;
    ~UI_Bar() { StopFill(); }

    bool enabled() const;
    void SetEnabled(bool value);
    float CurValue() const;
    bool IsFilling() const { return fill_.IsRunning(); }

    void SetValueInstant(float value);
    void SetValueSlowly(float value, std::function<void()> endAction, float duration);
    void SetValueSlowlyBackground(float value, std::function<void()> endAction, float duration);
    void BreakAllActions();
    void UpdateAlarmAnimation(float currentValue, float resetTime);

  private:
    void StopFill();
    void Finish(std::function<void()>& endAction);
    eng::Task<void> FillRoutine(float value, std::function<void()> endAction, float duration);
    eng::Task<void> BackgroundRoutine(float value, std::function<void()> endAction, float duration);
    eng::RoutineHandle fill_;
};

}  // namespace Tolmek

// Authored as a record of its owner: {"MainBarObject", "mainFillImage", "animFillImage" (object
// references), "alarmValue", "alarmWhenLess"}. The alarm clip player is wired in code.
template <>
struct eng::FieldTraits<Tolmek::UI_Bar> {
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() { return "UI_Bar"; }
    static bool Read(const Json& j, Tolmek::UI_Bar& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("MainBarObject", out.MainBarObject) &&
               r.Read("mainFillImage", out.mainFillImage) &&
               r.Read("animFillImage", out.animFillImage) && r.Read("alarmValue", out.alarmValue) &&
               r.Read("alarmWhenLess", out.alarmWhenLess) && r.Done();
    }
    static Json Write(const Tolmek::UI_Bar& v) {
        return {{"MainBarObject", nullptr},
                {"mainFillImage", nullptr},
                {"animFillImage", nullptr},
                {"alarmValue", v.alarmValue},
                {"alarmWhenLess", v.alarmWhenLess}};
    }
};
