// One player's frame in the forest scene, and the character controller's move against the same
// sweeps made directly on Bullet.
//   BM_PlayerFrame: brain (with its commands), movement (ground probe, gravity, the controller's
//   move and the vertical sweeps), the end-of-frame pose and the camera with its obstacle cast,
//   walking and turning over the forest terrain.
//   BM_ControllerMove / BM_DirectBulletSweeps: a walking step on the terrain through the
//   controller, and the depenetration query plus the up, side and down sweeps it makes, issued
//   straight to Bullet with the same capsule.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/session_contracts.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_camera.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_move.hpp"
#include "game/session/register.hpp"

namespace {

struct ReadySession : ISessionCoordinator {
    bool IsSessionReady() const override { return true; }
    void RequestStartGame() override {}
};

// The forest scene with its player made by the scene starter.
class Forest {
  public:
    Forest() {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig cfg;
        cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
        cfg.dataDir = "/tmp/brambleton-player-bench";
        eng::FrameLoop::Init(cfg);
        eng::RegisterPhysicsComponents();
        eng::RegisterRenderComponents();
        RegisterAllGameComponents();
        bound_ = std::make_unique<ScopedContract<ISessionCoordinator>>(&session_);
        eng::SceneManager::LoadSceneNow("Forest");
        eng::FrameLoop::StepFrames(5);
        player = PlayerContext::PlayerObject();
        if (!player) return;
        brain = player->GetComponent<PlayerBrain>();
        move = player->GetComponent<PlayerMove>();
        camera = player->GetComponentInChildren<PlayerCamera>();
        if (!camera) camera = eng::FindObjectOfType<PlayerCamera>();
    }
    ~Forest() {
        bound_.reset();
        eng::FrameLoop::Reset();
    }
    eng::GameObject* player = nullptr;
    PlayerBrain* brain = nullptr;
    PlayerMove* move = nullptr;
    PlayerCamera* camera = nullptr;

  private:
    ReadySession session_;
    std::unique_ptr<ScopedContract<ISessionCoordinator>> bound_;
};

void BM_PlayerFrame(benchmark::State& state) {
    Forest f;
    if (!f.brain || !f.move || !f.camera) {
        state.SkipWithError("the forest has no complete player");
        return;
    }
    Tolmek::Input::vertAxis = 1.0f;
    Tolmek::Input::horAxis = 0.3f;  // walks in a wide circle over the terrain
    // Each part's share, measured around its own call.
    double parts[4] = {};
    using Clock = std::chrono::steady_clock;
    auto timed = [&](int i, auto&& call) {
        const auto t0 = Clock::now();
        call();
        parts[i] += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        timed(0, [&] { f.brain->Update(); });
        timed(1, [&] { f.move->Update(); });
        timed(2, [&] { f.move->LateUpdate(); });
        timed(3, [&] { f.camera->Refresh(); });
    }
    Tolmek::Input::vertAxis = Tolmek::Input::horAxis = 0.0f;
    state.counters["grounded"] = f.move->IsGrounded() ? 1 : 0;
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["brain_us"] = parts[0] / n;
    state.counters["move_us"] = parts[1] / n;
    state.counters["pose_us"] = parts[2] / n;
    state.counters["camera_us"] = parts[3] / n;
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

// The whole frame loop step of the forest with the player walking (engine phases included).
void BM_ForestFrameLoopStep(benchmark::State& state) {
    Forest f;
    Tolmek::Input::vertAxis = 1.0f;
    Tolmek::Input::horAxis = 0.3f;
    for (auto _ : state)
        eng::FrameLoop::Step(1.0f / 60.0f);
    Tolmek::Input::vertAxis = Tolmek::Input::horAxis = 0.0f;
}
BENCHMARK(BM_ForestFrameLoopStep)->Unit(benchmark::kMicrosecond);

constexpr eng::Vec3 kStep{0.0f, -0.02f, 0.1f};

void BM_ControllerMove(benchmark::State& state) {
    Forest f;
    if (!f.move) {
        state.SkipWithError("no player");
        return;
    }
    eng::CharacterController* cc = f.move->Controller();
    float sign = 1.0f;
    for (auto _ : state) {
        cc->Move({kStep.x, kStep.y, kStep.z * sign});
        sign = -sign;
    }
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

// The same capsule's queries made directly: a contact test at the start, then the up (step lift),
// side and down sweeps of a walking step, each with Bullet's closest-hit callback.
void BM_DirectBulletSweeps(benchmark::State& state) {
    Forest f;
    if (!f.move) {
        state.SkipWithError("no player");
        return;
    }
    eng::CharacterController* cc = f.move->Controller();
    const eng::Vec3 c = cc->WorldCenter();
    // The mover itself leaves the world: only what the controller's own sweeps meet remains.
    f.player->SetActive(false);
    btCollisionWorld& world = eng::PhysicsSystem::Get().world();
    btCapsuleShape shape(cc->radius, std::max(0.0f, cc->height - 2 * cc->radius));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    const btVector3 start(c.x, c.y, c.z);
    struct Contacts : btCollisionWorld::ContactResultCallback {
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            return 0;
        }
    };
    const float skin2 = 2 * cc->skinWidth;
    float sign = 1.0f;
    int64_t hits = 0;
    // Casts `distance` plus twice the skin along `dir`; moves by `distance` or up to the hit.
    auto sweep = [&](const btVector3& from, const btVector3& dir, float distance) {
        const btVector3 to = from + dir * (distance + skin2);
        btCollisionWorld::ClosestConvexResultCallback cb(from, to);
        world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb);
        hits += cb.hasHit();
        const float moved =
            cb.hasHit()
                ? std::min(distance, cb.m_closestHitFraction * (distance + skin2) - cc->skinWidth)
                : distance;
        return from + dir * std::max(0.0f, moved);
    };
    for (auto _ : state) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), start));
        Contacts contacts;
        world.contactTest(&probe, contacts);
        btVector3 p = sweep(start, btVector3(0, 1, 0), cc->stepOffset);
        p = sweep(p, btVector3(0, 0, sign), kStep.z);
        p = sweep(p, btVector3(0, -1, 0), cc->stepOffset - kStep.y);
        benchmark::DoNotOptimize(p);
        sign = -sign;
    }
    state.counters["hitsPerStep"] =
        static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_DirectBulletSweeps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
