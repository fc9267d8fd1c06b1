/*
 * Shows a smoothed frame rate in a child text label. Start finds the label or switches the object
 * off; Update feeds a running average every counted frame but rewrites the text only when a
 * countdown runs out.
 */
#include "game/foundation/utils/debug_components.hpp"

#include <charconv>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/utils/vector_ext.hpp"

void DG_FPS::Start() {
    if (!debug) {
        gameObject()->SetActive(false);
        return;
    }
    label = GetComponentInChildren<eng::ui::Text>(true);
}

void DG_FPS::Update() {
    const float frameTime = eng::Time::deltaTime();
    if (!(frameTime > 0.0f)) return;
    // The first frame seeds the average, so the first reading is not ten times the real rate.
    if (smoothedDeltaTime <= 0.0f)
        smoothedDeltaTime = frameTime;
    else
        smoothedDeltaTime += (frameTime - smoothedDeltaTime) * kSmoothing;
    // The countdown starts at 0, so the first counted frame writes a reading at once.
    cooldown -= frameTime;
    if (cooldown > 0.0f) return;
    fps = 1.0f / smoothedDeltaTime;
    if (debug && label) label->text = FormatFps(fps);
    cooldown = kRefreshSeconds;
}

std::string DG_FPS::FormatFps(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), FloatExt::Cutoff(value, 2),
                                      std::chars_format::fixed);
    // to_chars adds no terminating null, so the end pointer bounds the text.
    return std::string(buffer, result.ptr);
}
