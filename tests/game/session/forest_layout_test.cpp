// The summer and the winter forest place one shared layout: the same objects at the same places,
// the winter differing only in its colours.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/managers.hpp"
#include "game/session/register.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// The authored scenery of a forest scene; what its spawners create at run time is left out.
const char* const kLayoutRoots[] = {"Environment",     "ForestHole",   "ForestProvisions",
                                    "ForestEdges",     "ForestPlaces", "ForestBuildings",
                                    "ForestRuinables", "HideSpots",    "DeveloperViews"};

struct Placed {
    std::string shape;   // layer, activity, pose and component types
    std::string colour;  // the renderer's colour, when it has one
};

std::string Round(float v) {
    std::ostringstream s;
    s << std::lround(v * 100) / 100.0;
    return s.str();
}

void Collect(Transform* t, std::map<std::string, Placed>& out) {
    GameObject* go = t->gameObject();
    std::ostringstream shape;
    const Vec3 p = t->position(), s = t->lossyScale();
    shape << go->layer() << (go->activeSelf() ? " on " : " off ") << Round(p.x) << "," << Round(p.y)
          << "," << Round(p.z) << " x" << Round(s.x) << "," << Round(s.y) << "," << Round(s.z);
    for (auto& c : go->components())
        shape << " " << c->TypeName();
    Placed& placed = out[t->Path()];
    placed.shape = shape.str();
    if (auto* r = go->GetComponent<render::PrimitiveRenderer>()) {
        const Color c = r->material.color;
        placed.colour = Round(c.r) + "," + Round(c.g) + "," + Round(c.b) + "," + Round(c.a);
    }
    for (Transform* ch : t->children())
        Collect(ch, out);
}

class ForestLayoutTest : public EngineTest {
  protected:
    // The real menu scene starts the session with the authored managers.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterEveryComponent();
        platform::Platform::Load(Json{{"signIn", {{"outcome", "failure"}, {"delay", 0}}}});
        ASSERT_NE(SceneManager::LoadSceneNow("Menu"), nullptr);
        Frames(60);
    }
    void TearDown() override {
        Managers::ClearRegistrations();
        EngineTest::TearDown();
    }
    std::map<std::string, Placed> Load(const std::string& scene, LogCapture& log) {
        Scene* s = SceneManager::LoadSceneNow(scene);
        EXPECT_NE(s, nullptr) << scene;
        Frames(2);
        std::map<std::string, Placed> out;
        for (GameObject* root : s ? s->GetRootGameObjects() : std::vector<GameObject*>{})
            for (const char* name : kLayoutRoots)
                if (root->GetName() == name) Collect(root->transform(), out);
        for (const LogEntry& e : log.Entries())
            EXPECT_NE(e.type, LogType::Error) << scene << ": " << e.message;
        log.Clear();
        return out;
    }
};

TEST_F(ForestLayoutTest, BothForestsPlaceTheSameObjectsWhereTheWinterChangesOnlyColours) {
    LogCapture log;
    const auto summer = Load("Forest", log);
    const auto winter = Load("ForestWinter", log);
    ASSERT_GT(summer.size(), 400u);
    int recoloured = 0;
    for (const auto& [path, placed] : summer) {
        auto it = winter.find(path);
        ASSERT_NE(it, winter.end()) << path << " is missing from the winter forest";
        EXPECT_EQ(it->second.shape, placed.shape) << path;
        recoloured += it->second.colour != placed.colour;
    }
    EXPECT_EQ(winter.size(), summer.size());
    // Snow on every tree's two crowns, the rocks, bushes, logs, paths and the buildings.
    EXPECT_GT(recoloured, 200);
}

}  // namespace
