/*
 * Checks render components by their values rather than by drawn pixels: camera projection, terrain
 * sampling, palette recolouring, and how render settings are authored and chosen. Most tests set
 * fields directly and read the result at once, while the palette needs a frame to do its work. The
 * authoring test goes through the component registry instead, assigning JSON to fields by name, so
 * the components must be registered before the lookup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/color_palette.hpp"
#include "engine/render/register.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/world.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::render;

namespace {

class RenderTest : public EngineTest {};

TEST_F(RenderTest, ACameraProjectsWorldPointsToScreenPixels) {
    GameObject* c = GameObject::Create("Cam");
    auto* cam = c->AddComponent<Camera>();
    c->transform()->SetPosition({0, 0, -10});
    const Vec2 screen{1280, 720};
    // The camera stands 10 m behind the origin and looks along +z, so the origin lands in the
    // middle of the screen, 1280 / 2 by 720 / 2. The returned z is the distance in front of the
    // camera, here 10.
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 0}, screen);
    EXPECT_NEAR(centre.x, 640, 0.01);
    EXPECT_NEAR(centre.y, 360, 0.01);
    EXPECT_NEAR(centre.z, 10, 0.001);
    Vec3 right = cam->WorldToScreenPoint({1, 1, 0}, screen);
    EXPECT_GT(right.x, 640) << "world +x shows on the right";
    // Screen y grows upwards, so a point above the middle has the larger y.
    EXPECT_GT(right.y, 360) << "world +y shows above";
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}, screen).z, 0) << "behind the camera";
}

TEST_F(RenderTest, TerrainHeightsAreInterpolated) {
    Terrain t;
    t.resolution = 2;
    t.size = {10, 4, 10};
    // Heights are fractions of size.y, with x running fastest: the second entry is the corner at x
    // = 10, z = 0, and 1 * 4 gives 4 there. Halfway along x the fraction is 0.5, which gives 2.
    t.heights = {0, 1, 0, 1};
    EXPECT_FLOAT_EQ(t.SampleHeight(5, 5), 2);
    EXPECT_FLOAT_EQ(t.SampleHeight(10, 0), 4);
    // Outside the terrain the slope is not carried on, which would give -1.2 at x = -3.
    EXPECT_FLOAT_EQ(t.SampleHeight(-3, 0), 0);
}

TEST_F(RenderTest, APaletteRecoloursOnlyTheColoursItListsUnderItsRoots) {
    GameObject* layout = GameObject::Create("Layout");
    GameObject* other = GameObject::Create("Other");
    // Paints a new child of the given parent. The object is deactivated before its renderer is
    // added, so the hidden one never becomes an enabled renderer and can be reached only through
    // the hierarchy under the roots.
    auto paint = [](GameObject* parent, const char* name, Color c, bool active = true) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->SetActive(active);
        go->AddComponent<PrimitiveRenderer>()->material.color = c;
        return go->GetComponent<PrimitiveRenderer>();
    };
    const Color green{0.2f, 0.5f, 0.22f, 1}, snow{0.75f, 0.84f, 0.79f, 1};
    // Red is 0.0003 away from the listed green, inside the tolerance of 0.0005.
    PrimitiveRenderer* bush = paint(layout, "Bush", {0.2003f, 0.5f, 0.22f, 1});
    PrimitiveRenderer* hidden = paint(layout, "Hidden", green, false);
    PrimitiveRenderer* red = paint(layout, "Red", {1, 0, 0, 1});
    PrimitiveRenderer* glass = paint(layout, "Glass", {0.2f, 0.5f, 0.22f, 0.5f});
    PrimitiveRenderer* outside = paint(other, "Outside", green);
    auto* terrain = GameObject::Create("Ground", layout->transform())->AddComponent<Terrain>();
    terrain->color = green;

    LogCapture log;
    GameObject* look = GameObject::Create("Look");
    auto* palette = look->AddComponent<ColorPalette>();
    palette->roots = {layout};
    // Colours pair up by index: green turns into snow, while red at index 1 has no partner and is
    // reported instead of applied.
    palette->from = {green, {1, 0, 0, 1}};
    palette->to = {snow};
    // The recolouring happens during this frame, after the lists above have been filled in.
    Frames(1);
    EXPECT_EQ(bush->material.color, snow) << "within half a thousandth";
    EXPECT_EQ(hidden->material.color, snow) << "inactive scenery too";
    EXPECT_EQ(terrain->color, snow);
    EXPECT_EQ(glass->material.color, (Color{0.2f, 0.5f, 0.22f, 0.5f})) << "alpha is matched too";
    EXPECT_EQ(red->material.color, (Color{1, 0, 0, 1})) << "a pair without its other half";
    EXPECT_EQ(outside->material.color, green) << "outside the roots";
    EXPECT_TRUE(
        log.Contains("Look: ColorPalette has 2 'from' colours and 1 'to' colours", LogType::Error));
}

// The scene's render settings as authored: a sky record or null, fog modes by name, and the
// values that would draw nonsense refused with a reason.
TEST_F(RenderTest, RenderSettingsAreAuthoredWithSkiesAndFogModes) {
    RegisterRenderComponents();
    const ComponentTypeInfo* info = ComponentRegistry::Get().Find("RenderSettings");
    ASSERT_NE(info, nullptr);
    auto* rs = GameObject::Create("Look")->AddComponent<RenderSettings>();
    std::string err;
    const FieldInfo* sky = info->FindField("skybox");
    // A record may name only some of its fields; those left out take the defaults of SkyMaterial,
    // as the horizon colour shows below.
    ASSERT_TRUE(
        sky->assign(*rs, Json::parse(R"({"zenithColor": [0, 0, 1, 1], "exponent": 2})"), err))
        << err;
    ASSERT_TRUE(rs->skybox.has_value());
    EXPECT_FLOAT_EQ(rs->skybox->zenithColor.b, 1);
    EXPECT_FLOAT_EQ(rs->skybox->exponent, 2);
    EXPECT_FLOAT_EQ(rs->skybox->horizonColor.r, SkyMaterial{}.horizonColor.r);
    EXPECT_FALSE(rs->skybox->cubeFaces.has_value()) << "a gradient unless faces are given";
    ASSERT_TRUE(sky->assign(
        *rs,
        Json::parse(R"({"cubeFaces": ["r.png", "l.png", "u.png", "d.png", "f.png", "b.png"]})"),
        err))
        << err;
    ASSERT_TRUE(rs->skybox->cubeFaces.has_value());
    // The faces keep their authored order, which decides where each is drawn: index 2 is seen
    // looking up and index 5 looking backwards.
    EXPECT_EQ((*rs->skybox->cubeFaces)[2], "u.png");
    EXPECT_EQ((*rs->skybox->cubeFaces)[5], "b.png");
    // A default-constructed Json is null, which clears the sky. The check after the refused values
    // relies on this empty state.
    ASSERT_TRUE(sky->assign(*rs, Json(), err)) << err;
    EXPECT_FALSE(rs->skybox.has_value());

    const FieldInfo* mode = info->FindField("fogMode");
    const std::pair<const char*, FogMode> modes[] = {
        {"Linear", FogMode::Linear},
        {"Exponential", FogMode::Exponential},
        {"ExponentialSquared", FogMode::ExponentialSquared}};
    for (const auto& [name, value] : modes) {
        ASSERT_TRUE(mode->assign(*rs, Json(name), err)) << err;
        EXPECT_EQ(rs->fogMode, value) << name;
    }
    // The default is held in its authored form, the mode's name rather than a number.
    EXPECT_EQ(mode->defaultValue, Json("Linear"));

    // In order: an unknown mode name, a number in place of a name, a zero exponent, an unknown
    // key, five faces instead of six, an empty face path, and a string where the list of faces
    // belongs.
    const std::pair<const FieldInfo*, const char*> refused[] = {
        {mode, R"("Thick")"},
        {mode, "2"},
        {sky, R"({"exponent": 0})"},
        {sky, R"({"zenith": [0, 0, 1, 1]})"},
        {sky, R"({"cubeFaces": ["r.png", "l.png", "u.png", "d.png", "f.png"]})"},
        {sky, R"({"cubeFaces": ["r.png", "l.png", "", "d.png", "f.png", "b.png"]})"},
        {sky, R"({"cubeFaces": "sky/winter"})"},
    };
    for (const auto& [field, text] : refused) {
        // Cleared for each row, so a message left by an earlier refusal cannot pass for this
        // one's.
        err.clear();
        EXPECT_FALSE(field->assign(*rs, Json::parse(text), err)) << text;
        EXPECT_FALSE(err.empty()) << text;
    }
    // The sky was null before the refusals, so a value here would mean that a refused record had
    // been partly applied.
    EXPECT_FALSE(rs->skybox.has_value()) << "a refused sky leaves the one before";
}

// The renderer follows the settings enabled first; switching them off hands over to the next.
TEST_F(RenderTest, TheCurrentRenderSettingsAreTheFirstEnabled) {
    // With no settings enabled there is no current one, so callers have to expect null.
    EXPECT_EQ(RenderSettings::Current(), nullptr);
    auto* first = GameObject::Create("A")->AddComponent<RenderSettings>();
    auto* second = GameObject::Create("B")->AddComponent<RenderSettings>();
    EXPECT_EQ(RenderSettings::Current(), first);
    first->SetEnabled(false);
    EXPECT_EQ(RenderSettings::Current(), second);
    first->SetEnabled(true);
    // Enabling again joins the back of the order, so the first does not take its place back from
    // the second. It becomes current only once the second is destroyed.
    EXPECT_EQ(RenderSettings::Current(), second);
    Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(RenderSettings::Current(), first);
}

}  // namespace
