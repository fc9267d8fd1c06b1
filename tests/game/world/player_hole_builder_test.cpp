#include <gtest/gtest.h>

#include "engine/scene/transform.hpp"

#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/world/player_hole_builder.hpp"
#include "tests/game/world/building_fixture.hpp"

namespace building_testing {
namespace {

using Hub = Tolmek::Input;

// A hole builder on the player beside the nest builder; its sites sit on their own layers.
class PlayerHoleBuilderTest : public BuildingTest {
  protected:
    void SetUp() override {
        BuildingTest::SetUp();
        Launch({{ItemType::Corn, 100, 200}, {ItemType::Hay, 10, 50}}, 0);
    }
    void TearDown() override {
        Hub::isUpgradePressed = Hub::isNestUpgradePressed = Hub::isNestRepairPressed = false;
        BuildingTest::TearDown();
    }
    // A trigger zone on `layer`, as a child of `parent` when one is given.
    static eng::BoxCollider* Zone(const char* name, const char* layer,
                                  eng::GameObject* parent = nullptr) {
        eng::GameObject* zone =
            eng::GameObject::Create(name, parent ? parent->transform() : nullptr);
        zone->SetLayer(eng::Layers::NameToLayer(layer));
        auto* col = zone->AddComponent<eng::BoxCollider>();
        col->isTrigger = true;
        return col;
    }
};

// The entrance's price is the side's current stage, not its own list; its list still bounds
// the level.
TEST_F(PlayerHoleBuilderTest, AnEntranceSitePaysTheStageOfItsSide) {
    holes->buildingsUpgradeState.push_back({ConstructionType::Forest_HoleEntrance1, -1, 0});
    holes->_forestEntranceConditions = {{{{BCT::Food, 30}}}, {{{BCT::Food, 60}}}};
    MakeNest({{{{BCT::Hay, 5}}}}, {{{BCT::Hay, 1}}});
    nest->type = ConstructionType::Forest_HoleEntrance1;
    cs->type = ConstructionType::Forest_HoleEntrance1;
    site->SetLayer(eng::Layers::NameToLayer("ConstructionSite"));
    MakePlayer();
    auto* holeBuilder = player->AddComponent<PlayerHoleBuilder>();
    holeBuilder->Init();
    holeBuilder->OnTriggerEnter(siteCollider);
    ASSERT_EQ(holeBuilder->NearConstructionSite(), cs);

    Hub::isUpgradePressed = true;
    EXPECT_TRUE(IPlayerBuildingActor::RunPressed(player, Hub::isUpgradePressed,
                                                 IPlayerBuildingActor::Action::HoleUpgrade));
    EXPECT_FALSE(Hub::isUpgradePressed);
    EXPECT_EQ(holes->CurFood(), 70);
    EXPECT_EQ(holes->GetResourceCount(ItemType::Hay), 10);
    EXPECT_EQ(holes->FindUpgradeState(ConstructionType::Forest_HoleEntrance1)->curUpgrade, 0);
    EXPECT_FALSE(holeBuilder->TryUpgrade());  // one level only
    EXPECT_FALSE(site->activeSelf());
}

// A site whose object carries a teleport puts the builder's player through it once the upgrade
// is paid, before the builder announces the upgrade; both builders do.
TEST_F(PlayerHoleBuilderTest, ASiteWithATeleportTakesThePlayerThroughBeforeTheUpgradeIsAnnounced) {
    for (const bool nestSite : {false, true}) {
        SCOPED_TRACE(nestSite ? "nest builder" : "hole builder");
        Launch({{ItemType::Hay, 10, 50}}, 0);
        MakeNest({{{{BCT::Hay, 1}}}, {{{BCT::Hay, 1}}}}, {{{BCT::Hay, 1}}});
        if (!nestSite) site->SetLayer(eng::Layers::NameToLayer("ConstructionSite"));
        eng::GameObject* out = eng::GameObject::Create("Inside");
        out->transform()->SetPosition({40, -60, 0});
        auto* teleport = site->AddComponent<Teleport>();
        teleport->teleportOut = out->transform();
        teleport->teleportOutLocation = LocationType::ForestHole_Lobby;
        MakePlayer();
        player->AddComponent<PlayerTeleporter>();
        auto* holeBuilder = player->AddComponent<PlayerHoleBuilder>();
        holeBuilder->Init();
        builder->Init();
        holeBuilder->OnTriggerEnter(siteCollider);
        eng::Vec3 announcedAt{};
        LocationType announcedIn = LocationType::Forest;
        auto announced = [&](ConstructionSite*) {
            announcedAt = player->transform()->position();
            announcedIn = Managers::player()->CurLocation();
        };
        connections += holeBuilder->UpgradeEvent.Connect(announced);
        connections += builder->UpgradeNestEvent.Connect(announced);
        ASSERT_TRUE(nestSite ? builder->TryUpgrade() : holeBuilder->TryUpgrade());
        EXPECT_EQ(NestLevel(), 1);
        EXPECT_LT((announcedAt - eng::Vec3{40, -60, 0}).Length(), 1e-4f);
        EXPECT_EQ(announcedIn, LocationType::ForestHole_Lobby);
        eng::Object::DestroyImmediate(out);
    }
}

// The nest buttons reach the nest builder only; the hole button leaves the nest alone.
TEST_F(PlayerHoleBuilderTest, EachButtonReachesItsOwnBuilder) {
    MakeNest({{{{BCT::Hay, 1}}}, {{{BCT::Hay, 2}}}, {{{BCT::Hay, 3}}}}, {{{BCT::Hay, 1}}});
    MakePlayer();
    player->AddComponent<PlayerHoleBuilder>()->Init();
    using Action = IPlayerBuildingActor::Action;
    Hub::isUpgradePressed = true;
    EXPECT_FALSE(
        IPlayerBuildingActor::RunPressed(player, Hub::isUpgradePressed, Action::HoleUpgrade));
    EXPECT_EQ(NestLevel(), 0);
    Hub::isNestUpgradePressed = true;
    EXPECT_TRUE(
        IPlayerBuildingActor::RunPressed(player, Hub::isNestUpgradePressed, Action::NestUpgrade));
    EXPECT_EQ(NestLevel(), 1);
    SetDurability(60.0f);
    Hub::isNestRepairPressed = true;
    EXPECT_TRUE(
        IPlayerBuildingActor::RunPressed(player, Hub::isNestRepairPressed, Action::NestRepair));
    EXPECT_EQ(Durability(), 100.0f);
    EXPECT_EQ(holes->GetResourceCount(ItemType::Hay), 10 - 2 - 2);
}

// Leaving any repair zone clears the near repair site, even one entered earlier; a construction
// zone is left only by the site entered.
TEST_F(PlayerHoleBuilderTest, LeavingAnyRepairZoneClearsTheNearRepairSite) {
    MakeNest({{{{BCT::Hay, 1}}}}, {{{BCT::Hay, 1}}});
    MakePlayer();
    auto* holeBuilder = player->AddComponent<PlayerHoleBuilder>();
    holeBuilder->Init();
    eng::BoxCollider* zoneA = Zone("RepairA", "RepairSite");
    eng::BoxCollider* zoneB = Zone("RepairB", "RepairSite");
    zoneA->gameObject()->AddComponent<RepairSite>();
    zoneB->gameObject()->AddComponent<RepairSite>();
    // A construction site is found on the zone's object or above it.
    eng::GameObject* siteC = eng::GameObject::Create("BuildC");
    eng::GameObject* siteD = eng::GameObject::Create("BuildD");
    auto* c = siteC->AddComponent<ConstructionSite>();
    auto* d = siteD->AddComponent<ConstructionSite>();
    eng::BoxCollider* zoneC = Zone("Zone", "ConstructionSite", siteC);
    eng::BoxCollider* zoneD = Zone("Zone", "ConstructionSite", siteD);
    holeBuilder->OnTriggerEnter(zoneA);
    holeBuilder->OnTriggerEnter(zoneB);
    ASSERT_NE(holeBuilder->NearRepairSite(), nullptr);
    holeBuilder->OnTriggerExit(zoneA);
    EXPECT_EQ(holeBuilder->NearRepairSite(), nullptr);

    holeBuilder->OnTriggerEnter(zoneC);
    holeBuilder->OnTriggerEnter(zoneD);
    EXPECT_EQ(holeBuilder->NearConstructionSite(), d);
    EXPECT_NE(c, d);
    holeBuilder->OnTriggerExit(zoneC);
    EXPECT_EQ(holeBuilder->NearConstructionSite(), d);
    holeBuilder->OnTriggerExit(zoneD);
    EXPECT_EQ(holeBuilder->NearConstructionSite(), nullptr);
}

}  // namespace
}  // namespace building_testing
