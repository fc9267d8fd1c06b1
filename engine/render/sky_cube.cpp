/*
 * Loads the six pictures of a cube sky on first request and remembers the outcome by their paths.
 * Get returns the stored entry or has Load read and check the faces; a failure is stored as well,
 * so the files are not read or the error logged again until Clear.
 */
#include "engine/render/sky_cube.hpp"

#include <map>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/scene/content.hpp"

namespace eng::render {
namespace {

constexpr const char* kFaceError = "Renderer: the sky picture '";
constexpr const char* kGradientInstead = "; the sky is drawn as its gradient.";

std::map<SkyFacePaths, std::optional<SkyFaces>>& Loaded() {
    static std::map<SkyFacePaths, std::optional<SkyFaces>> loaded;
    return loaded;
}

std::optional<SkyFaces> Load(const SkyFacePaths& paths) {
    SkyFaces faces;
    for (size_t i = 0; i < paths.size(); ++i) {
        RgbaImage& image = faces.images[i];
        // This reason stands when Resolve finds no path, since ReadFile is then not called.
        std::string why = "is not a path inside the content folder";
        const auto full = Content::Resolve(paths[i]);
        bool usable = full && PngImage::ReadFile(*full, image, why);
        if (usable && image.width != image.height)
            usable = false, why = "is not square";
        else if (usable && i > 0 && image.width != faces.size)
            usable = false, why = "is not the size of the first face";
        if (!usable) {
            Log::Error(kFaceError + paths[i] + "' " + why + kGradientInstead);
            return std::nullopt;
        }
        // Set from face 0 in the first round, before any later face is compared with it.
        faces.size = faces.images[0].width;
    }
    return faces;
}

}  // namespace

const SkyFaces* SkyCubes::Get(const SkyFacePaths& paths) {
    auto& loaded = Loaded();
    auto it = loaded.find(paths);
    if (it == loaded.end()) it = loaded.emplace(paths, Load(paths)).first;
    // Map nodes do not move, so the pointer stays good as other skies are added, until Clear.
    return it->second ? &*it->second : nullptr;
}

void SkyCubes::Clear() {
    Loaded().clear();
}

}  // namespace eng::render
