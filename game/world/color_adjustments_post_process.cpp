/*
 * Translates a simple saturation and brightness into the renderer's colour adjustment. Awake
 * creates the adjustment, Apply copies the values over and switches it on or off, and OnDestroy
 * removes it. All steps go through the material reference, and a null one turns them into no-ops.
 */
#include "game/world/color_adjustments_post_process.hpp"

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"

namespace {
// The renderer's saturation runs from -100 (grey) through 0 (unchanged) to 100 (doubled).
constexpr float kSaturationScale = 100.0f;
}  // namespace

bool ColorAdjustmentsPostProcess::IsPassThrough() const {
    return eng::mathf::Approximately(saturation, 1.0f) &&
           eng::mathf::Approximately(brightness, 1.0f);
}

void ColorAdjustmentsPostProcess::Awake() {
    // Returning before the creation leaves material null, so later Apply calls do nothing.
    if (!eng::ComponentRegistry::Get().Find(kShaderName)) {
        eng::Log::Error(kShaderMissingText);
        SetEnabled(false);
        return;
    }
    auto* adjustments = gameObject()->AddComponent<eng::render::ColorAdjustments>();
    // Starts switched off; Apply enables it once the values call for it.
    adjustments->SetEnabled(false);
    material = adjustments;
}

void ColorAdjustmentsPostProcess::OnEnable() {
    Apply();
}

void ColorAdjustmentsPostProcess::OnDisable() {
    // Switched off directly, without waiting for another Apply.
    if (eng::render::ColorAdjustments* m = material.Get()) m->SetEnabled(false);
}

void ColorAdjustmentsPostProcess::LateUpdate() {
    Apply();
}

void ColorAdjustmentsPostProcess::Apply() {
    eng::render::ColorAdjustments* m = material.Get();
    if (!m) return;
    const bool active = isActiveAndEnabled() && !IsPassThrough();
    if (m->enabled() != active) m->SetEnabled(active);
    if (!active) return;
    // Exposure and contrast are reset on each active pass, so only saturation and the filter shape
    // the image.
    m->postExposure = 0;
    m->contrast = 0;
    // Shifts the neutral 1 to 0: 1.5 gives 50, 0 gives -100.
    m->saturation = (saturation - 1.0f) * kSaturationScale;
    m->colorFilter = eng::Color{brightness, brightness, brightness, 1.0f};
}

void ColorAdjustmentsPostProcess::OnDestroy() {
    if (eng::render::ColorAdjustments* m = material.Get()) eng::Object::Destroy(m);
    // Cleared so that a later call finds null.
    material = nullptr;
}
