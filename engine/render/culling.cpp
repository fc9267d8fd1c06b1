/*
 * Finds what a frame has to draw by testing bounding spheres against the view volume. Each
 * renderer supplies a sphere in its own space, Refresh carries it into the world and caches it,
 * and CollectVisible keeps the renderers whose sphere passes Frustum::Sees.
 */
#include "engine/render/culling.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/renderers.hpp"
#include "engine/scene/transform.hpp"

namespace eng::render {

// No points give a sphere of radius zero at the origin.
Sphere BoundingSphere(const std::vector<Vec3>& points) {
    Vec3 lo = points.empty() ? Vec3{} : points[0], hi = lo;
    for (const Vec3& q : points) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    Sphere s{(lo + hi) * 0.5f, 0};
    for (const Vec3& q : points)
        s.radius = std::max(s.radius, (q - s.center).Length());
    return s;
}

Sphere Transformed(const Sphere& local, const Mat4& model) {
    float scale = 0;
    // The longest axis column sets the scale: a matrix scaling by 1, 3 and 2 turns a radius of 0.5
    // into 1.5.
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, Vec3{model.m[c][0], model.m[c][1], model.m[c][2]}.Length());
    return {model.MultiplyPoint(local.center), local.radius * scale};
}

Frustum::Frustum(const Mat4& vp) {
    auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    auto sum = [](Vec4 a, Vec4 b, float k) {
        return Vec4{a.x + k * b.x, a.y + k * b.y, a.z + k * b.z, a.w + k * b.w};
    };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A visible point has -w <= x <= w in clip space, so row 3 plus and minus row 0 give two
    // opposite planes; rows 1 and 2 do the same for y and z.
    const Vec4 all[6] = {sum(r3, r0, 1),  sum(r3, r0, -1), sum(r3, r1, 1),
                         sum(r3, r1, -1), sum(r3, r2, 1),  sum(r3, r2, -1)};
    for (int i = 0; i < 6; ++i) {
        // Dividing by the normal's length makes the plane value a true distance, which Sees can
        // compare with a radius.
        const float len =
            std::sqrt(all[i].x * all[i].x + all[i].y * all[i].y + all[i].z * all[i].z);
        planes_[i] =
            len > 0 ? Vec4{all[i].x / len, all[i].y / len, all[i].z / len, all[i].w / len} : all[i];
    }
}

// Rejects only a sphere wholly behind one plane, so one just outside a corner may still pass.
bool Frustum::Sees(const Sphere& s) const {
    for (const Vec4& p : planes_)
        if (p.x * s.center.x + p.y * s.center.y + p.z * s.center.z + p.w < -s.radius) return false;
    return true;
}

void CollectVisible(const Frustum& view, VisibleSet& out) {
    out.primitives.clear();
    out.meshes.clear();
    for (PrimitiveRenderer* r : EnabledList<PrimitiveRenderer>::All())
        if (view.Sees(r->worldBounds())) out.primitives.push_back(r);
    for (MeshRenderer* r : EnabledList<MeshRenderer>::All())
        if (view.Sees(r->worldBounds())) out.meshes.push_back(r);
}

const Mat4& GeometryRenderer::worldMatrix() {
    Refresh();
    return world_;
}

Sphere GeometryRenderer::worldBounds() {
    Refresh();
    return bounds_;
}

void GeometryRenderer::Refresh() {
    // Read on every call, since the shape or the mesh can change while the transform stays still.
    const Sphere local = localBounds();
    if (read_ && local == local_ && transform()->WorldStamp() <= seen_) return;
    world_ = transform()->localToWorldMatrix();
    local_ = local;
    bounds_ = Transformed(local, world_);
    seen_ = Transform::CurrentStamp();
    read_ = true;
}

Sphere PrimitiveRenderer::localBounds() {
    switch (shape) {
        // Radii reach the farthest point: half the unit cube's diagonal, 0.5 plus 0.5 for the
        // capsule, and a corner 5 by 5 from the plane's middle.
        case PrimitiveType::Cube:
            return {{}, std::sqrt(0.75f)};
        case PrimitiveType::Sphere:
            return {{}, 0.5f};
        case PrimitiveType::Capsule:
            return {{}, 1.0f};
        case PrimitiveType::Plane:
            return {{}, std::sqrt(50.0f)};
    }
    return {};
}

Sphere MeshRenderer::localBounds() {
    // The vertices are scanned again only when version differs, so a change to them must come with
    // a new version.
    if (boundsVersion_ != version) {
        meshBounds_ = BoundingSphere(vertices);
        boundsVersion_ = version;
    }
    return meshBounds_;
}

}  // namespace eng::render
