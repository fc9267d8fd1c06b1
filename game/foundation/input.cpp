/*
 * Takes movement from the engine's named axes first and the stored joystick values second, and
 * relays three signals. Each signal is a function-local static, so emitters and subscribers reach
 * the same object whichever calls first.
 */
#include "game/foundation/input.hpp"

#include "engine/input/input.hpp"

namespace Tolmek {

float Input::HorAxis() {
    const float keyboard = eng::Input::GetAxis("Horizontal");
    // The sources are never summed: keyboard 0.5 with horAxis -1 gives 0.5, and only a keyboard
    // reading of 0 lets the -1 through.
    return keyboard != 0.0f ? keyboard : horAxis;
}

float Input::VertAxis() {
    const float keyboard = eng::Input::GetAxis("Vertical");
    return keyboard != 0.0f ? keyboard : vertAxis;
}

eng::Signal<void*>& Input::GetWifePressed() {
    static eng::Signal<void*> s;
    return s;
}

void Input::RaiseGetWifePressed() {
    GetWifePressed().Emit(nullptr);
}

eng::Signal<QuestEventType, const QuestEventArgs*>& Input::QuestEvent() {
    static eng::Signal<QuestEventType, const QuestEventArgs*> s;
    return s;
}

eng::Signal<AchievementType, const AchievementEventArgs*>& Input::AchievementEvent() {
    static eng::Signal<AchievementType, const AchievementEventArgs*> s;
    return s;
}

void Input::FireQuestEvent(QuestEventType type, const QuestEventArgs* args) {
    QuestEvent().Emit(type, args);
}

void Input::FireAchievementEvent(AchievementType type, const AchievementEventArgs* args) {
    AchievementEvent().Emit(type, args);
}

}  // namespace Tolmek
