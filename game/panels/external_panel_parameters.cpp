/*
 * Reads and writes panel parameters and their occlusion rules as JSON, and turns authored layer
 * names into bit masks. Reading has two stages: a chain of field reads with limits that can refuse
 * the record, then repairs that reset inverted pairs and empty masks with unknown layers. Writing
 * uses the same keys, so a new field needs a line in both directions. Masks are worked out from
 * the names on each call, not stored.
 */
#include "game/panels/external_panel_parameters.hpp"

#include "engine/scene/layers.hpp"

namespace {
const eng::FieldLimits kNonNegative{0, std::numeric_limits<double>::infinity()};
const eng::FieldLimits kPercent{0, 100};
const eng::FieldLimits kUnit{0, 1};
const eng::FieldLimits kAngle{0, 180};
// Shares its upper bound with the clamp in AdvancedOcclusionAlpha, so an accepted count isn't cut
// down there.
const eng::FieldLimits kHitCount{1, ExternalPanelParameters::kMaxAdvancedHitCount};
// Covers the enum's values 0 to 2; a further mode needs this bound raised too, or reading treats
// its number as out of range.
const eng::FieldLimits kOcclusionMode{0, 2};

constexpr const char* kInverted = " is inverted (its first value is above its second)";
// Ends with an opening quote that KeepKnownLayers closes after the layer's name.
constexpr const char* kUnknownLayer = " names an unknown layer '";
constexpr const char* kEmptyMask = "'simpleOcclusionMask' is empty while 'occlusionMode' is 1";

// Puts a pair back to its default when its first value is above the second.
void KeepOrdered(const char* key, eng::Vec2& pair, eng::Vec2 fallback) {
    // Equal values count as ordered: (30, 30) stays, while (90, 30) read for
    // horizontalPercentRange goes back to (30, 90).
    if (pair.x <= pair.y) return;
    eng::ReportFieldValue(std::string("'") + key + "'" + kInverted);
    pair = fallback;
}

// Empties a mask that names an unknown layer.
void KeepKnownLayers(const char* key, std::vector<std::string>& names) {
    for (const std::string& n : names) {
        if (eng::Layers::NameToLayer(n) >= 0) continue;
        // One unknown name costs the whole mask, and names after it aren't looked at. The report
        // must come before clear(), which destroys the string n refers to, and the return must
        // follow it, since the loop's iterators are then invalid.
        eng::ReportFieldValue(std::string("'") + key + "'" + kUnknownLayer + n + "'");
        names.clear();
        return;
    }
}

}  // namespace

bool eng::FieldTraits<ExternalPanelParameters::OcclusionRule>::Read(
    const Json& j, ExternalPanelParameters::OcclusionRule& r, std::string& err) {
    RecordReader rr(j, err);
    if (!rr.Read("layerMask", r.layerMask) ||
        !rr.Read("alphaMultiplier", r.alphaMultiplier, kUnit) || !rr.Done())
        return false;
    // Runs once the record is accepted. The rule itself stays in the list, with its multiplier,
    // even when its mask is emptied.
    KeepKnownLayers("layerMask", r.layerMask);
    return true;
}

eng::Json eng::FieldTraits<ExternalPanelParameters::OcclusionRule>::Write(
    const ExternalPanelParameters::OcclusionRule& r) {
    return Json{{"layerMask", r.layerMask}, {"alphaMultiplier", r.alphaMultiplier}};
}

// Bit n stands for layer n, which is how AdvancedOcclusionAlpha tests a hit against it.
int ExternalPanelParameters::OcclusionRule::Mask() const {
    return eng::Layers::GetMask(layerMask);
}

int ExternalPanelParameters::SimpleMask() const {
    return eng::Layers::GetMask(simpleOcclusionMask);
}

// Masks 0b0011 and 0b0110 give 0b0111. Without rules the result is 0, and AdvancedOcclusionAlpha
// then returns 1 without casting a ray.
int ExternalPanelParameters::AdvancedMask() const {
    int mask = 0;
    for (const OcclusionRule& r : advancedOcclusionRules)
        mask |= r.Mask();
    return mask;
}

// Fills o in place and stops at the first refused field, so fields before it may already be
// changed; use o only when this returns true.
bool eng::FieldTraits<ExternalPanelParameters>::Read(const Json& j, ExternalPanelParameters& o,
                                                     std::string& err) {
    // A default record supplies the fallback pairs, which keeps the header as the one place where
    // defaults are set.
    const ExternalPanelParameters d;
    RecordReader r(j, err);
    // The mode is read as a plain number so that its limits can be checked, and starts from the
    // value o already holds.
    int mode = static_cast<int>(o.occlusionMode);
    const bool ok =
        r.Read("effectTime", o.effectTime, kNonNegative) &&
        r.Read("horizontalBound", o.horizontalBound) && r.Read("verticalBound", o.verticalBound) &&
        r.Read("horizontalBoundRange", o.horizontalBoundRange, kPercent) &&
        r.Read("verticalBoundRange", o.verticalBoundRange, kPercent) &&
        r.Read("maxBoundAngle", o.maxBoundAngle, kAngle) &&
        r.Read("zeroAlphaOnBackside", o.zeroAlphaOnBackside) &&
        r.Read("appearEffect", o.appearEffect) && r.Read("scaleOnAppear", o.scaleOnAppear) &&
        r.Read("alphaOnAppear", o.alphaOnAppear) && r.Read("disappearEffect", o.disappearEffect) &&
        r.Read("scaleOnDisappear", o.scaleOnDisappear) &&
        r.Read("alphaOnDisappear", o.alphaOnDisappear) &&
        r.Read("alphaByScreenPosition", o.alphaByScreenPosition) &&
        r.Read("horizontalPercentRange", o.horizontalPercentRange, kNonNegative) &&
        r.Read("horizontalAlphaRange", o.horizontalAlphaRange, kUnit) &&
        r.Read("verticalPercentRange", o.verticalPercentRange, kNonNegative) &&
        r.Read("verticalAlphaRange", o.verticalAlphaRange, kUnit) &&
        r.Read("occlusionMode", mode, kOcclusionMode) &&
        r.Read("simpleOcclusionMask", o.simpleOcclusionMask) &&
        r.Read("raycastAlphaMultiplier", o.raycastAlphaMultiplier, kUnit) &&
        r.Read("disableByRaycast", o.disableByRaycast) &&
        r.Read("disableByRaycastRange", o.disableByRaycastRange, kNonNegative) &&
        r.Read("remoteRaycastAlphaMultiplier", o.remoteRaycastAlphaMultiplier, kUnit) &&
        r.Read("advancedOcclusionRules", o.advancedOcclusionRules) &&
        r.Read("advancedOcclusionMaxHitCount", o.advancedOcclusionMaxHitCount, kHitCount) &&
        r.Read("alphaByDistance", o.alphaByDistance) &&
        r.Read("alphaDistanceRange", o.alphaDistanceRange, kNonNegative) &&
        r.Read("alphaByDistanceMultiplier", o.alphaByDistanceMultiplier, kUnit) && r.Done();
    if (!ok) return false;
    // Stands after the check on ok, so a refused record leaves the mode in o as it was.
    o.occlusionMode = static_cast<ExternalPanelOcclusionMode>(mode);
    // The two alpha ranges aren't among the ordered pairs, so an alpha pair such as (1, 0.5) is
    // kept as read.
    KeepOrdered("horizontalBoundRange", o.horizontalBoundRange, d.horizontalBoundRange);
    KeepOrdered("verticalBoundRange", o.verticalBoundRange, d.verticalBoundRange);
    KeepOrdered("horizontalPercentRange", o.horizontalPercentRange, d.horizontalPercentRange);
    KeepOrdered("verticalPercentRange", o.verticalPercentRange, d.verticalPercentRange);
    KeepOrdered("alphaDistanceRange", o.alphaDistanceRange, d.alphaDistanceRange);
    // Must come before the test for an empty mask: a mask emptied here for an unknown layer is
    // then reported as empty too.
    KeepKnownLayers("simpleOcclusionMask", o.simpleOcclusionMask);
    // This is a report and not a refusal; RaycastStep casts no simple ray while the mask is 0.
    if (o.occlusionMode == ExternalPanelOcclusionMode::SimpleRaycast &&
        o.simpleOcclusionMask.empty())
        eng::ReportFieldValue(kEmptyMask);
    return true;
}

eng::Json eng::FieldTraits<ExternalPanelParameters>::Write(const ExternalPanelParameters& v) {
    // Starting from an array makes a record without rules write an empty list instead of null.
    Json rules = Json::array();
    for (const auto& r : v.advancedOcclusionRules)
        rules.push_back(FieldTraits<ExternalPanelParameters::OcclusionRule>::Write(r));
    // Writes a pair as a list of two numbers, such as [30, 90].
    const auto pair = [](Vec2 p) { return Json::array({p.x, p.y}); };
    return Json{{"effectTime", v.effectTime},
                {"horizontalBound", v.horizontalBound},
                {"verticalBound", v.verticalBound},
                {"horizontalBoundRange", pair(v.horizontalBoundRange)},
                {"verticalBoundRange", pair(v.verticalBoundRange)},
                {"maxBoundAngle", v.maxBoundAngle},
                {"zeroAlphaOnBackside", v.zeroAlphaOnBackside},
                {"appearEffect", v.appearEffect},
                {"scaleOnAppear", v.scaleOnAppear},
                {"alphaOnAppear", v.alphaOnAppear},
                {"disappearEffect", v.disappearEffect},
                {"scaleOnDisappear", v.scaleOnDisappear},
                {"alphaOnDisappear", v.alphaOnDisappear},
                {"alphaByScreenPosition", v.alphaByScreenPosition},
                {"horizontalPercentRange", pair(v.horizontalPercentRange)},
                {"horizontalAlphaRange", pair(v.horizontalAlphaRange)},
                {"verticalPercentRange", pair(v.verticalPercentRange)},
                {"verticalAlphaRange", pair(v.verticalAlphaRange)},
                {"occlusionMode", static_cast<int>(v.occlusionMode)},
                {"simpleOcclusionMask", v.simpleOcclusionMask},
                {"raycastAlphaMultiplier", v.raycastAlphaMultiplier},
                {"disableByRaycast", v.disableByRaycast},
                {"disableByRaycastRange", v.disableByRaycastRange},
                {"remoteRaycastAlphaMultiplier", v.remoteRaycastAlphaMultiplier},
                {"advancedOcclusionRules", rules},
                {"advancedOcclusionMaxHitCount", v.advancedOcclusionMaxHitCount},
                {"alphaByDistance", v.alphaByDistance},
                {"alphaDistanceRange", pair(v.alphaDistanceRange)},
                {"alphaByDistanceMultiplier", v.alphaByDistanceMultiplier}};
}
