/*
 * Works out how far obstacles between the camera and a target dim its panel, and remembers the
 * answer per target so that a ray isn't needed on each call. RaycastStep is the way in: it finds
 * or creates the cache entry, returns it until its time is due, else casts by the occlusion mode
 * and stores the new factor. Cache, hit buffer and ray counter are shared through S() without a
 * lock, so callers must stay on one thread.
 */
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/panels/external_panel.hpp"

namespace {
// One cached ray result; the reference tells a live target from a destroyed one that left its
// instance id behind.
struct CachedRay {
    eng::Ref<eng::Component> target;
    ExternalPanel::RaycastEntry entry;
};

struct Shared {
    std::unordered_map<uint64_t, CachedRay> cache;
    std::vector<eng::RaycastHit> hits =
        std::vector<eng::RaycastHit>(ExternalPanel::kInitialHitBuffer);
    // Counts the rays of both modes; clearing the cache doesn't reset it.
    uint64_t rays = 0;
};
Shared& S() {
    static Shared s;
    return s;
}
}  // namespace

void ExternalPanel::ClearGlobalCaches() {
    S().cache.clear();
}

void ExternalPanel::ForgetTarget(const Target* target) {
    if (target) S().cache.erase(target->GetInstanceID());
}

// Unlike RaycastStep this adds no entry. The pointer holds until the entry is erased.
const ExternalPanel::RaycastEntry* ExternalPanel::FindRaycastEntry(const Target* target) {
    if (!target) return nullptr;
    auto it = S().cache.find(target->GetInstanceID());
    if (it == S().cache.end() || !it->second.target) return nullptr;
    return &it->second.entry;
}

size_t ExternalPanel::RaycastCacheSize() {
    return S().cache.size();
}

size_t ExternalPanel::HitBufferSize() {
    return S().hits.size();
}

uint64_t ExternalPanel::RaycastCount() {
    return S().rays;
}

// The target must not be null. The returned reference outlives later insertions but not the
// erasing of its entry.
const ExternalPanel::RaycastEntry& ExternalPanel::RaycastStep(Target* target, bool forced) {
    const double now = eng::Time::time();
    CachedRay& c = S().cache[target->GetInstanceID()];
    // A fresh entry is due at now, and the test below is strict: created at 10.0 without force, it
    // answers 1 until the clock passes 10.0.
    if (!c.target) c = CachedRay{target, RaycastEntry{now, false, 1}};
    if (!forced && !(now > c.entry.nextUpdateTime)) return c.entry;
    const ExternalPanelParameters& p = GetLocalCommonParameters(target);
    eng::render::Camera* cam = Camera();
    const eng::Vec3 at = GetTargetPosition(target);
    const eng::Vec3 half = GetWorldPositionOffset(target) * 0.5f;
    const eng::Vec3 origin = at + half;
    const eng::Vec3 dir = (cam ? cam->transform()->position() - at : eng::Vec3{}) + half;
    const float length = dir.Length();
    float factor = 1;
    bool hit = false;
    if (p.occlusionMode == ExternalPanelOcclusionMode::AdvancedOcclusion) {
        // A rule with multiplier 1 leaves the factor at 1, so touching its layer isn't a hit.
        factor = AdvancedOcclusionAlpha(origin, dir, length, p);
        hit = factor < 1;
    } else if (p.occlusionMode == ExternalPanelOcclusionMode::SimpleRaycast &&
               p.SimpleMask() != 0 && length > 0) {
        ++S().rays;
        if (eng::Physics::Raycast(origin, dir / length, length, p.SimpleMask())) {
            factor = p.raycastAlphaMultiplier;
            hit = true;
        }
    }
    c.entry = RaycastEntry{now + kRaycastInterval, hit, factor};
    return c.entry;
}

// The smallest matching multiplier wins and factors don't stack: 0.5 and 0.7 give 0.5, not 0.35.
float ExternalPanel::AdvancedOcclusionAlpha(eng::Vec3 origin, eng::Vec3 dir, float length,
                                            const ExternalPanelParameters& p) {
    const int mask = p.AdvancedMask();
    if (mask == 0 || !(length > 0)) return 1;
    const size_t want = static_cast<size_t>(std::clamp(
        p.advancedOcclusionMaxHitCount, 1, ExternalPanelParameters::kMaxAdvancedHitCount));
    std::vector<eng::RaycastHit>& hits = S().hits;
    // The buffer grows to the largest request, while the span below still holds this panel to its
    // own count.
    if (hits.size() < want) hits.resize(want);
    ++S().rays;
    const int n = eng::Physics::RaycastNonAlloc(
        origin, dir / length, std::span<eng::RaycastHit>(hits.data(), want), length, mask);
    float factor = 1;
    for (int i = 0; i < n; ++i) {
        if (!hits[i].collider) continue;
        const int layerBit = 1 << hits[i].collider->gameObject()->layer();
        for (const ExternalPanelParameters::OcclusionRule& r : p.advancedOcclusionRules)
            if ((r.Mask() & layerBit) != 0) factor = std::min(factor, r.alphaMultiplier);
        if (eng::mathf::Approximately(factor, 0)) return 0;
    }
    return factor;
}
