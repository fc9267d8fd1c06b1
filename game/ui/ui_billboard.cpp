/*
 * Re-aims an object in LateUpdate from the main camera's current position.
 */
#include "game/ui/ui_billboard.hpp"

#include "engine/render/camera.hpp"
#include "engine/scene/transform.hpp"

void UI_Billboard::LateUpdate() {
    eng::render::Camera* camera = eng::render::Camera::main();
    if (!camera) return;
    const eng::Vec3 p = transform()->position();
    const eng::Vec3 d = camera->transform()->position() - p;
    // With p at (0, 0, 0) and the camera at (0, 2, 5), the target is (0, 2, -5).
    transform()->LookAt(eng::Vec3{p.x - d.x, p.y + d.y, p.z - d.z});
}
