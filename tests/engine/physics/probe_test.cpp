/*
 * Prints raw results of physics queries on a 2 unit cube, then the path of a controller walking
 * into a low step. It asserts nothing, so the output has to be read by hand. W2 moves its
 * controller once a frame and prints the position and flags after each Move.
 */
#include <cstdio>
#include "tests/engine/physics/physics_fixture.hpp"
namespace eng::test {
TEST_F(PhysicsTest, Probe) {
    auto* b = Box("B", {0, 0, 0}, {2, 2, 2});
    RaycastHit h;
    bool ok = Physics::Raycast({0, 5, 0}, {0, -1, 0}, h);
    printf("ray from above: %d d=%f n=(%f %f %f) p=(%f %f %f)\n", ok, h.distance, h.normal.x,
           h.normal.y, h.normal.z, h.point.x, h.point.y, h.point.z);
    ok = Physics::Raycast({0, 0, 0}, {0, -1, 0}, h);
    printf("ray from inside: %d d=%f n=(%f %f %f)\n", ok, h.distance, h.normal.x, h.normal.y,
           h.normal.z);
    ok = Physics::SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, h);
    printf("sphere from above: %d d=%f n=(%f %f %f) p=(%f %f %f)\n", ok, h.distance, h.normal.x,
           h.normal.y, h.normal.z, h.point.x, h.point.y, h.point.z);
    // The cube's top is at y = 1: this sphere reaches down to 0.9 and overlaps it, while the next
    // one stops at 1.1.
    auto v = Physics::OverlapSphere({0, 1.4f, 0}, 0.5f);
    printf("overlap %zu\n", v.size());
    v = Physics::OverlapSphere({0, 1.6f, 0}, 0.5f);
    printf("overlap far %zu\n", v.size());
    auto all = Physics::SphereCastAll({0, 1.2f, 0}, 0.5f, {0, -1, 0}, 10);
    // An empty list prints -1, because all[0] must not be read then.
    printf("sphere all from overlap %zu d=%f\n", all.size(), all.empty() ? -1.f : all[0].distance);
    (void)b;
}
}  // namespace eng::test
namespace eng::test {
struct W2 : Component {
    CharacterController* cc = nullptr;
    Vec3 dir;
    float vy = 0;
    void Update() override {
        float dt = 1 / 60.f;
        if (cc->isGrounded() && vy < 0) vy = -1;
        vy -= 9.81f * dt;
        auto f = cc->Move(dir * 3.f * dt + Vec3{0, vy * dt, 0});
        Vec3 p = transform()->position();
        printf("%.3f %.3f %.3f flags=%u\n", p.x, p.y, p.z, (unsigned)f);
    }
};
TEST_F(PhysicsTest, ProbeStep) {
    Floor();
    Box("Step", {0, 0.125f, 6.0f}, {4, 0.25f, 10});
    auto* cc = Make<CharacterController>("P", {0, 0.1f, -1});
    cc->center = {0, 1, 0};
    cc->Refresh();
    auto* w = cc->gameObject()->AddComponent<W2>();
    w->cc = cc;
    w->dir = {0, 0, 1};
    // At 3 / 60 = 0.05 a frame the walk covers up to 2.5 units, from z = -1 to 1.5, which takes it
    // past the step's front face at z = 1.
    Frames(50);
}
}  // namespace eng::test
