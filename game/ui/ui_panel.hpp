#pragma once

#include <functional>
#include <vector>

#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reference_field.hpp"

namespace eng::ui {
class Graphic;
}

namespace Tolmek {

// Hosts the fades of the panels whose main object carries it.
class UiPanelFadeHost : public eng::Component {};

// Shows and hides every graphic below one object, at once or by a fade stepped once per physics
// step. Held as a record by its owner; a running fade stops when the record goes away.
class UI_Panel {
  public:
    static constexpr const char* kRenderersError =
        "UI_Panel error: nullPointerException (_renderers)";
    static constexpr const char* kMainObjectError =
        "UI_Panel error: nullPointerException (MainObject)";
    static constexpr const char* kInactiveHostError =
        "UI_Panel error: the fade host is inactive (SetVisibleSlowly)";

    eng::Ref<eng::GameObject> MainObject;
    bool IsVisible = false;

    UI_Panel() = default;
    UI_Panel(const UI_Panel&) = delete;
    UI_Panel& operator=(const UI_Panel&) = delete;
    ~UI_Panel() { BreakAllActions(); }

    bool IsEnable() const { return MainObject && MainObject->activeSelf(); }
    void SetEnable(bool value);
    bool IsFading() const { return fade_.IsRunning(); }

    void SetVisibleInstant(bool state);
    void SetVisibleSlowly(bool state, float duration, std::function<void()> endAction);
    void BreakAllActions();

  private:
    bool CollectRenderers();
    void SetAlpha(float alpha);
    eng::Task<void> FadeRoutine(bool state, float duration, std::function<void()> endAction);
    std::vector<eng::Ref<eng::ui::Graphic>> renderers_;
    bool collected_ = false;
    eng::RoutineHandle fade_;
};

}  // namespace Tolmek

// Authored as a record of its owner: {"MainObject": <object reference>}.
template <>
struct eng::FieldTraits<Tolmek::UI_Panel> {
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() { return "UI_Panel"; }
    static bool Read(const Json& j, Tolmek::UI_Panel& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("MainObject", out.MainObject) && r.Done();
    }
    static Json Write(const Tolmek::UI_Panel&) { return {{"MainObject", nullptr}}; }
};
