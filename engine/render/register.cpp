/*
 * Ties the JSON keys of the rendering components to their C++ members through the component
 * registry. Plain members go through Field, some with a range. Values that need their own parsing,
 * or that sit inside a nested material, go through Custom with a type description, a default and a
 * reader. A reader returns true once it has stored the value, or false with the reason in err. The
 * quoted names are the data format, so renaming one orphans data written with the old key.
 */
#include "engine/render/register.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/color_palette.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/reference_field.hpp"

namespace eng {

namespace {
// The extent of an authored terrain along each axis, in metres.
constexpr double kMinTerrainSide = 0.001, kMaxTerrainSide = 100000;
}  // namespace

void RegisterRenderComponents() {
    using namespace render;
    // Bound by reference so that the registrations land in the shared registry, not in a copy.
    auto& r = ComponentRegistry::Get();
    // The field of view stays strictly between 0 and 180 degrees, because a perspective projection
    // uses the tangent of half the angle, which is zero at one end and unbounded at the other.
    r.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView, {1, 179})
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
    r.Register<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity);
    r.Register<RenderSettings>("RenderSettings")
        .Custom("skybox", "sky material or null", Json(),
                [](RenderSettings& s, const Json& j, std::string& err) {
                    // Null empties the optional, which is how data asks for no sky material; the
                    // comma expression then reports success.
                    if (j.is_null()) return s.skybox.reset(), true;
                    SkyMaterial sky;
                    // Parsed into a local first, so a refused material leaves the skybox that was
                    // set before.
                    if (!FieldTraits<SkyMaterial>::Read(j, sky, err)) return false;
                    s.skybox = sky;
                    return true;
                })
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .Field("ambientEquatorColor", &RenderSettings::ambientEquatorColor)
        .Field("ambientGroundColor", &RenderSettings::ambientGroundColor);
    r.Register<PrimitiveRenderer>("PrimitiveRenderer")
        .Custom("shape", "string", "Cube",
                [](PrimitiveRenderer& p, const Json& j, std::string& err) {
                    // The type is tested before get, which throws when asked for a string from
                    // another JSON type. Matching is exact and case-sensitive: "cube" ends in the
                    // error branch and leaves p.shape as it was.
                    const std::string v = j.is_string() ? j.get<std::string>() : "";
                    if (v == "Cube")
                        p.shape = PrimitiveType::Cube;
                    else if (v == "Sphere")
                        p.shape = PrimitiveType::Sphere;
                    else if (v == "Capsule")
                        p.shape = PrimitiveType::Capsule;
                    else if (v == "Plane")
                        p.shape = PrimitiveType::Plane;
                    else
                        return err = "expected Cube, Sphere, Capsule or Plane", false;
                    return true;
                })
        .Custom("color", "color", Json::array({1, 1, 1, 1}),
                [](PrimitiveRenderer& p, const Json& j, std::string& err) {
                    // Color and transparent belong to the nested material, which a pointer to a
                    // PrimitiveRenderer member cannot reach, so both use Custom and hand over to
                    // the ordinary FieldTraits readers.
                    return FieldTraits<Color>::Read(j, p.material.color, err);
                })
        .Custom("transparent", "bool", false,
                [](PrimitiveRenderer& p, const Json& j, std::string& err) {
                    return FieldTraits<bool>::Read(j, p.material.transparent, err);
                });
    // Resolution starts at 2, the fewest samples that span an interval, and the lower bound on
    // size keeps the terrain's extent above zero.
    r.Register<Terrain>("Terrain")
        .Field("resolution", &Terrain::resolution, {2, Terrain::kMaxResolution})
        .Field("size", &Terrain::size, {kMinTerrainSide, kMaxTerrainSide})
        .Field("heights", &Terrain::heights)
        .Field("color", &Terrain::color)
        .Field("grassDensity", &Terrain::grassDensity);
    r.Register<ColorPalette>("ColorPalette")
        .Field("roots", &ColorPalette::roots)
        .Field("from", &ColorPalette::from)
        .Field("to", &ColorPalette::to);
    r.Register<ColorAdjustments>("ColorAdjustments")
        .Field("postExposure", &ColorAdjustments::postExposure)
        .Field("contrast", &ColorAdjustments::contrast)
        .Field("saturation", &ColorAdjustments::saturation)
        .Field("colorFilter", &ColorAdjustments::colorFilter);
}

}  // namespace eng
