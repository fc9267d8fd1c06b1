/*
 * Checks that the post-process component on a camera passes its saturation and brightness to the
 * renderer's colour adjustment, and only when they differ from 1. The component's values are
 * applied with a frame, while enabling or disabling it acts on the adjustment at once.
 */
#include <gtest/gtest.h>

#include "engine/render/renderers.hpp"
#include "game/world/color_adjustments_post_process.hpp"
#include "tests/game/world/places_fixture.hpp"

namespace places_testing {
namespace {

class ColorAdjustmentsTest : public PlacesTest {
  protected:
    void SetUp() override {
        PlacesTest::SetUp();
        camera = eng::GameObject::Create("Camera");
        post = camera->AddComponent<ColorAdjustmentsPostProcess>();
    }
    eng::GameObject* camera = nullptr;
    ColorAdjustmentsPostProcess* post = nullptr;
};

// Values that are 1 within the approximate comparison leave the image as it is; others switch the
// renderer's adjustment on with the matching saturation and brightness.
TEST_F(ColorAdjustmentsTest, TheRendererAdjustsOnlyWhatDiffersFromOne) {
    struct Case {
        float saturation, brightness;
        bool active;
        float rendererSaturation, filter;
    };
    // Saturation is shifted and scaled for the renderer as (s - 1) * 100, so 0 becomes -100 and
    // 1.5 becomes 50. Brightness goes unchanged into the colour filter. 1.0000005 still counts as
    // 1.
    for (const Case c :
         {Case{1, 1, false, 0, 1}, Case{1.0000005f, 1, false, 0, 1}, Case{0, 1, true, -100, 1},
          Case{1.5f, 0.5f, true, 50, 0.5f}, Case{1, 1.25f, true, 0, 1.25f}}) {
        post->saturation = c.saturation;
        post->brightness = c.brightness;
        Frames(1);
        eng::render::ColorAdjustments* m = post->Material();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->enabled(), c.active) << c.saturation << ", " << c.brightness;
        // With the adjustment off, its values have no effect and are not compared.
        if (!c.active) continue;
        EXPECT_FLOAT_EQ(m->saturation, c.rendererSaturation);
        EXPECT_FLOAT_EQ(m->colorFilter.r, c.filter);
        EXPECT_FLOAT_EQ(m->colorFilter.b, c.filter);
    }
}

TEST_F(ColorAdjustmentsTest, TheAdjustmentIsOffWhileTheEffectIsOffAndGoesWithIt) {
    post->saturation = 0.2f;
    Frames(1);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    eng::Ref<eng::render::ColorAdjustments> m = post->Material();
    ASSERT_TRUE(m && m->enabled());
    post->SetEnabled(false);
    EXPECT_FALSE(m->enabled());
    post->SetEnabled(true);
    EXPECT_TRUE(m->enabled());
    eng::Object::Destroy(post);
    // Destruction is deferred, and the adjustment goes as a result of the component going, so two
    // frames are allowed.
    Frames(2);
    EXPECT_FALSE(m);
}

}  // namespace
}  // namespace places_testing
