/*
 * Loads pictures by content path into one shared atlas and remembers the outcome, failures
 * included, so a bad path is tried and logged once until Clear. Get looks in the map and calls
 * Load on a miss; Load places the picture and works out its texture coordinates.
 */
#include "engine/ui/sprites.hpp"

#include <optional>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/render/ui_textures.hpp"
#include "engine/scene/content.hpp"

namespace eng::ui {
namespace {

constexpr const char* kSpriteError = "UI: the sprite '";
constexpr const char* kFlatColour = "; it is drawn as a flat colour.";

struct State {
    SpriteAtlas atlas;
    std::unordered_map<std::string, std::optional<Sprite>> byPath;
};
State& S() {
    static State s;
    return s;
}

std::optional<Sprite> Load(const std::string& path) {
    RgbaImage image;
    // This reason serves when Resolve fails, since ReadFile is then not called.
    std::string why = "is not a path inside the content folder";
    const auto full = Content::Resolve(path);
    if (!full || !PngImage::ReadFile(*full, image, why)) {
        Log::Error(kSpriteError + path + "' " + why + kFlatColour);
        return std::nullopt;
    }
    Sprite sprite;
    sprite.slot = S().atlas.Add(image);
    // Read after Add, because the picture may have opened a page with a size of its own.
    const float size = static_cast<float>(S().atlas.Pages()[sprite.slot.page].size);
    sprite.u0 = sprite.slot.x / size;
    sprite.v0 = sprite.slot.y / size;
    sprite.u1 = (sprite.slot.x + sprite.slot.width) / size;
    sprite.v1 = (sprite.slot.y + sprite.slot.height) / size;
    sprite.width = static_cast<float>(image.width);
    sprite.height = static_cast<float>(image.height);
    return sprite;
}

}  // namespace

const Sprite* Sprites::Get(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& byPath = S().byPath;
    auto it = byPath.find(path);
    if (it == byPath.end()) it = byPath.emplace(path, Load(path)).first;
    // The pointer leads into the map: adding other paths leaves it valid, Clear does not.
    return it->second ? &*it->second : nullptr;
}

const SpriteAtlas& Sprites::Atlas() {
    return S().atlas;
}

void Sprites::Clear() {
    S().byPath.clear();
    S().atlas.Clear();
    render::UiTextures::ReleaseAll();
}

}  // namespace eng::ui
