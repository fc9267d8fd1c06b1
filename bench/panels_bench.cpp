// Per-frame cost of the world panels: 300 registered targets (150 creatures, 150 items) of which
// 60 stand in range and hold panels, with the occlusion ray of the creature and item kinds. The
// same world without the spawner gives the frame's own cost; the difference is the panels' share.
// Counters: rays and template state checks per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/foundation/managers.hpp"
#include "game/items/item.hpp"
#include "game/panels/external_panel_spawner.hpp"
#include "game/panels/item_panel.hpp"
#include "game/panels/npc_panel.hpp"
#include "game/ui/ui_manager.hpp"

namespace {

// Counted per kind, creatures and items alike, so the world holds 300 targets with 60 of them
// near.
constexpr int kPerKind = 150;
constexpr int kShownPerKind = 30;

template <class P>
ExternalPanel* Copy(ExternalPanel& templ, eng::Transform* parent) {
    // Made inactive before the component is added, and only the common parameters are taken over
    // from the template.
    eng::GameObject* go = eng::GameObject::Create("Panel", parent);
    go->SetActive(false);
    auto* p = go->AddComponent<P>();
    p->_commonParameters = templ._commonParameters;
    return p;
}

template <class P>
P* Template(const char* name) {
    eng::GameObject* go = eng::GameObject::Create(name);
    go->SetActive(false);
    auto* p = go->AddComponent<P>();
    // Turns on the occlusion ray that the rays/frame counter reports.
    p->_commonParameters.occlusionMode = ExternalPanelOcclusionMode::SimpleRaycast;
    p->_commonParameters.simpleOcclusionMask = {"Default"};
    p->_commonParameters.alphaByDistance = true;
    return p;
}

// Both benchmarks build this same scene; a null spawner marks the one without panels.
struct World {
    ExternalPanelSpawner* spawner = nullptr;

    explicit World(bool withPanels) {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig cfg;
        cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
        eng::FrameLoop::Init(cfg);
        eng::ui::UiSystem::SetScreenSize({1280, 720});
        eng::GameObject* managers = eng::GameObject::Create("Managers");
        auto* ui =
            eng::GameObject::Create("UIManager", managers->transform())->AddComponent<UIManager>();
        ui->itemUiInfoList = {{ItemType::Berry, "ui/sprites/item_berry.png", {}, 0.2f}};
        ui->BuildInfos();
        std::vector<ManagerBase*> owners;
        Managers::TryRegisterManager(ManagerId::UI, managers, owners);
        eng::GameObject* cam = eng::GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::render::Camera>();
        eng::GameObject* wall = eng::GameObject::Create("Wall");
        // Spans x from -30 to -10 at a depth of 15, so it stands in front of the leftmost
        // creatures of the row at z = 20 and leaves the columns further right open.
        wall->transform()->SetPosition({-20, 0, 15});
        wall->AddComponent<eng::BoxCollider>()->size = {20, 10, 0.5f};
        std::vector<AIBrain*> creatures;
        std::vector<Item*> items;
        for (int i = 0; i < kPerKind; ++i) {
            const float x = static_cast<float>(i % 10) * 3 - 15;
            // Ten columns, 3 m apart. The first 30 targets fill rows at z = 10, 15 and 20; the
            // rest go far off: i = 12 stands at (-9, 15), i = 37 at (6, 437).
            const float z = i < kShownPerKind ? 10.0f + static_cast<float>(i / 10) * 5 : 400.0f + i;
            eng::GameObject* c = eng::GameObject::Create("Creature");
            // Creatures and items are never activated here; they serve as positions for panels to
            // follow, and their own behaviour stays out of the frame's cost.
            c->SetActive(false);
            c->transform()->SetPosition({x, 0, z});
            creatures.push_back(c->AddComponent<AIBrain>());
            eng::GameObject* it = eng::GameObject::Create("Berry");
            it->SetActive(false);
            // Near items stand 1 m to the side and 4 m closer than their creature, so the two
            // panels do not share one anchor.
            it->transform()->SetPosition({x + 1, 0, i < kShownPerKind ? z - 4 : z});
            auto* item = it->AddComponent<Item>();
            item->m_type = ItemType::Berry;
            items.push_back(item);
        }
        // Leaves here with the complete scene but no spawner, so that the two runs differ by the
        // panels alone.
        if (!withPanels) return;
        spawner = eng::GameObject::Create("Spawner")->AddComponent<ExternalPanelSpawner>();
        NpcPanel* npc = Template<NpcPanel>("NpcTemplate");
        ItemPanel* item = Template<ItemPanel>("ItemTemplate");
        // Tells the kinds apart by the template's address: npc yields an NpcPanel, anything else
        // an ItemPanel. The pointer is captured by value because the spawner keeps the function
        // after this constructor returns.
        spawner->panelFactory = [npc](ExternalPanel& t, eng::Transform* parent) {
            return &t == npc ? Copy<NpcPanel>(t, parent) : Copy<ItemPanel>(t, parent);
        };
        spawner->OnInitializeUI();
        for (int i = 0; i < kPerKind; ++i) {
            spawner->RegisterTarget(creatures[i], npc);
            spawner->RegisterTarget(items[i], item);
        }
        // Lets the panels appear before measuring, so that their creation is not timed.
        eng::FrameLoop::StepFrames(60);
    }
    ~World() { eng::FrameLoop::Reset(); }
};

void Run(benchmark::State& state, bool withPanels) {
    World w(withPanels);
    // The ray count is static and already includes the frames stepped while building the world, so
    // it is read here and subtracted later. 18000 further rays over 600 frames would report 30 per
    // frame.
    const uint64_t rays = ExternalPanel::RaycastCount();
    const uint64_t checks = w.spawner ? w.spawner->StateChecks() : 0;
    int64_t frames = 0;
    for (auto _ : state) {
        eng::FrameLoop::StepFrames(1);
        ++frames;
    }
    // Without a spawner there is nothing to count, and only the frame time is reported.
    if (!w.spawner) return;
    state.counters["rays/frame"] =
        static_cast<double>(ExternalPanel::RaycastCount() - rays) / static_cast<double>(frames);
    state.counters["checks/frame"] =
        static_cast<double>(w.spawner->StateChecks() - checks) / static_cast<double>(frames);
    // Read once after the last frame, unlike the two averages above.
    state.counters["shown"] = static_cast<double>(w.spawner->ActivePanels().size());
}

// The baseline to subtract from the benchmark below.
void BM_FrameWithoutPanels(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_FrameWithoutPanels)->Unit(benchmark::kMicrosecond);

void BM_FrameWith300TargetsAnd60Panels(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_FrameWith300TargetsAnd60Panels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
