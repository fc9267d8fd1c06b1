#pragma once

#include <optional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/sky_cube.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"

namespace eng::render {

// A sky drawn behind everything: a vertical gradient from the colour straight up through the
// horizon's to the colour straight down. `exponent` bends the blend (above 1 the horizon colour
// reaches higher up the sky; 1 is linear in the view direction's height). With `cubeFaces` the
// sky is a cube of those six pictures instead, seen from its middle; the gradient stands in when
// a picture cannot be used.
struct SkyMaterial {
    Color zenithColor{0.3f, 0.5f, 0.85f, 1};
    Color horizonColor{0.75f, 0.82f, 0.9f, 1};
    Color groundColor{0.35f, 0.33f, 0.3f, 1};
    float exponent = 1;
    std::optional<SkyFacePaths> cubeFaces;
};

// How fog thickens with the distance d from the eye: Linear is clear up to fogStartDistance and
// opaque from fogEndDistance; Exponential keeps exp(-density d) of the surface's colour,
// ExponentialSquared exp(-(density d)^2).
enum class FogMode { Linear, Exponential, ExponentialSquared };

// The render settings of the scene it is in: the sky drawn where no geometry is (none: the
// camera's background colour), distance fog over the lit geometry (not over the sky), and the
// ambient light, blended from the ground colour (surfaces facing down) through the equator's
// (facing sideways) to the sky's (facing up). The renderer reads the first enabled one of the
// loaded scenes (the one enabled first); without one there is no sky and no fog and a flat
// default ambient. Fields may be changed at any time: the next drawn frame shows them.
class RenderSettings : public Component {
  public:
    std::optional<SkyMaterial> skybox;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogStartDistance = 20;
    float fogEndDistance = 200;
    float fogDensity = 0.01f;
    Color ambientSkyColor{0.35f, 0.38f, 0.45f, 1};
    Color ambientEquatorColor{0.35f, 0.38f, 0.45f, 1};
    Color ambientGroundColor{0.35f, 0.38f, 0.45f, 1};

    ~RenderSettings() override;
    void OnEnable() override;
    void OnDisable() override;

    // The settings the renderer uses now; null when no enabled one is loaded.
    static RenderSettings* Current();
};

}  // namespace eng::render

// Authored as {"zenithColor": [r, g, b, a], "horizonColor": ..., "groundColor": ...,
// "exponent": 1, "cubeFaces": [six content paths: right, left, up, down, front, back]}; missing
// keys keep their defaults.
template <>
struct eng::FieldTraits<eng::render::SkyMaterial> {
    static const char* TypeName() { return "sky material"; }
    static bool Read(const Json& j, render::SkyMaterial& out, std::string& err);
    static Json Write(const render::SkyMaterial& m);
};

// Authored by name: "Linear", "Exponential" or "ExponentialSquared".
template <>
struct eng::FieldTraits<eng::render::FogMode> {
    static const char* TypeName() { return "fog mode"; }
    static bool Read(const Json& j, render::FogMode& out, std::string& err);
    static Json Write(render::FogMode m);
};
