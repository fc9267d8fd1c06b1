#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/field_traits.hpp"

enum class ExternalPanelOcclusionMode : int32_t {
    None = 0,
    SimpleRaycast = 1,
    AdvancedOcclusion = 2
};

// The authored look of one world-panel kind: its switch effect, screen bands, fade towards the
// screen edges and with distance, and how obstacles between the camera and the target dim it.
// Pairs are (min, max), (from, to), (edge, centre) or (near, far) as named.
struct ExternalPanelParameters {
    struct OcclusionRule {
        std::vector<std::string> layerMask;
        float alphaMultiplier = 0.5f;
        int Mask() const;
    };

    // The largest hit count one occlusion ray collects; an authored count above it is refused.
    static constexpr int kMaxAdvancedHitCount = 64;

    float effectTime = 0.25f;
    bool horizontalBound = false;
    bool verticalBound = false;
    eng::Vec2 horizontalBoundRange{0, 100};
    eng::Vec2 verticalBoundRange{0, 100};
    float maxBoundAngle = 90;
    bool zeroAlphaOnBackside = true;
    bool appearEffect = true;
    bool scaleOnAppear = true;
    bool alphaOnAppear = true;
    bool disappearEffect = true;
    bool scaleOnDisappear = true;
    bool alphaOnDisappear = true;
    bool alphaByScreenPosition = true;
    eng::Vec2 horizontalPercentRange{30, 90};
    eng::Vec2 horizontalAlphaRange{0.5f, 1};
    eng::Vec2 verticalPercentRange{30, 90};
    eng::Vec2 verticalAlphaRange{0.5f, 1};
    ExternalPanelOcclusionMode occlusionMode = ExternalPanelOcclusionMode::None;
    std::vector<std::string> simpleOcclusionMask;
    float raycastAlphaMultiplier = 0.5f;
    bool disableByRaycast = true;
    float disableByRaycastRange = 35;
    float remoteRaycastAlphaMultiplier = 0.7f;
    std::vector<OcclusionRule> advancedOcclusionRules;
    int advancedOcclusionMaxHitCount = 8;
    bool alphaByDistance = false;
    eng::Vec2 alphaDistanceRange{10, 100};
    float alphaByDistanceMultiplier = 0.5f;

    int SimpleMask() const;
    // The union of the advanced rules' masks.
    int AdvancedMask() const;
};

template <>
struct eng::FieldTraits<ExternalPanelParameters::OcclusionRule> {
    static const char* TypeName() { return "occlusion rule"; }
    static bool Read(const Json& j, ExternalPanelParameters::OcclusionRule& r, std::string& err);
    static Json Write(const ExternalPanelParameters::OcclusionRule& r);
};

template <>
struct eng::FieldTraits<ExternalPanelParameters> {
    static const char* TypeName() { return "external panel parameters"; }
    // A value of the wrong type or an unknown key refuses the whole record. A negative time,
    // range or factor, an inverted pair, an unknown layer or a hit count outside
    // 1..kMaxAdvancedHitCount is logged naming the file, the field and the key, and that key keeps
    // its default; an empty mask for the simple ray is logged (the ray then never hits).
    static bool Read(const Json& j, ExternalPanelParameters& out, std::string& err);
    static Json Write(const ExternalPanelParameters& v);
};
