/*
 * Tracks the enabled RenderSettings, from which Current picks the one in force, and converts
 * SkyMaterial and FogMode to and from JSON. OnEnable adds a component to the list; OnDisable and
 * the destructor remove it, so the raw pointers do not outlive their objects. Both readers assign
 * their output only after the checks pass, so refused input leaves the old value alone.
 */
#include "engine/render/render_settings.hpp"

#include <algorithm>
#include <vector>

namespace eng {
namespace {

// Indexed by the numeric value of FogMode in both directions, so the order must match the
// enumerators.
constexpr const char* kFogModeNames[] = {"Linear", "Exponential", "ExponentialSquared"};
constexpr const char* kCubeFaces = "cubeFaces";

// The enabled settings, in the order they were enabled.
std::vector<render::RenderSettings*>& Enabled() {
    static std::vector<render::RenderSettings*> list;
    return list;
}

}  // namespace

namespace render {

// Erasing a pointer that is not listed does nothing, so destruction after OnDisable is harmless.
RenderSettings::~RenderSettings() {
    std::erase(Enabled(), this);
}

void RenderSettings::OnEnable() {
    Enabled().push_back(this);
}

void RenderSettings::OnDisable() {
    std::erase(Enabled(), this);
}

// The earliest enabled wins: with A enabled before B, A stays current until it is disabled, then B
// takes over. Null when none is enabled.
RenderSettings* RenderSettings::Current() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

}  // namespace render

bool FieldTraits<render::SkyMaterial>::Read(const Json& j, render::SkyMaterial& out,
                                            std::string& err) {
    render::SkyMaterial m;
    std::vector<std::string> faces;
    RecordReader r(j, err);
    if (!r.Read("zenithColor", m.zenithColor) || !r.Read("horizonColor", m.horizonColor) ||
        !r.Read("groundColor", m.groundColor) || !r.Read("exponent", m.exponent) ||
        !r.Read(kCubeFaces, faces) || !r.Done())
        return false;
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(m.exponent > 0)) return err = "'exponent': expected a number above 0", false;
    if (!faces.empty()) {
        // An empty list means no cube map; otherwise all six paths are needed, since the copy
        // below fills exactly six slots.
        if (faces.size() != 6 || std::count(faces.begin(), faces.end(), "") > 0)
            return err = "'cubeFaces': expected six content paths", false;
        m.cubeFaces.emplace();
        std::copy(faces.begin(), faces.end(), m.cubeFaces->begin());
    }
    out = m;
    return true;
}

Json FieldTraits<render::SkyMaterial>::Write(const render::SkyMaterial& m) {
    Json j{{"zenithColor", FieldTraits<Color>::Write(m.zenithColor)},
           {"horizonColor", FieldTraits<Color>::Write(m.horizonColor)},
           {"groundColor", FieldTraits<Color>::Write(m.groundColor)},
           {"exponent", m.exponent}};
    if (m.cubeFaces)
        j[kCubeFaces] = Json(std::vector<std::string>(m.cubeFaces->begin(), m.cubeFaces->end()));
    return j;
}

bool FieldTraits<render::FogMode>::Read(const Json& j, render::FogMode& out, std::string& err) {
    for (int i = 0; i < 3; ++i)
        if (j.is_string() && j.get<std::string>() == kFogModeNames[i]) {
            out = static_cast<render::FogMode>(i);
            return true;
        }
    return err = "expected Linear, Exponential or ExponentialSquared", false;
}

Json FieldTraits<render::FogMode>::Write(render::FogMode m) {
    return kFogModeNames[static_cast<int>(m)];
}

}  // namespace eng
