/*
 * Rebuilds each part's primitive as triangles, carries them through the part's world matrix into
 * the root's frame and appends them to one mesh. The Add functions append to whatever the mesh
 * already holds, so they offset their indices by the current vertex count.
 */
#include "game/creatures/creature_pose_baker.hpp"

#include <cmath>

#include "engine/core/math.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/transform.hpp"

namespace {
using eng::Vec3;
using eng::render::PrimitiveType;

constexpr int kRings = 6;
constexpr int kSegments = 10;
constexpr float kPi = 3.14159265f;

// Unit shapes as the renderer draws them: a cube of side 1, a sphere of diameter 1, a capsule
// whose middle is stretched by 1, a 10 m plane.
void AddBox(BakedMesh& m) {
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& a : axes) {
        // The helper axis must not be parallel to the face normal, or the cross product would be
        // zero: the y faces use x, the others use y.
        const Vec3 u = std::abs(a.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = eng::Cross(a, u);
        // Each face gets its own four vertices, 24 for the cube, because a shared corner could
        // hold only one normal.
        const auto base = static_cast<unsigned>(m.vertices.size());
        for (int k = 0; k < 4; ++k) {
            // Corners go round the face as (-,-), (+,-), (+,+), (-,+), so triangles 0-1-2 and
            // 0-2-3 share a diagonal and cover it.
            const float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = k >= 2 ? 0.5f : -0.5f;
            m.vertices.push_back(a * 0.5f + u * su + v * sv);
            m.normals.push_back(a);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void AddRound(BakedMesh& m, float halfMiddle) {
    const auto base = static_cast<unsigned>(m.vertices.size());
    for (int r = 0; r <= kRings; ++r) {
        const float phi = kPi * static_cast<float>(r) / kRings;
        // The first column is repeated at the end of the ring, 11 vertices for 10 segments, so the
        // last quad can use a + 1 without wrapping.
        for (int s = 0; s <= kSegments; ++s) {
            const float th = 2 * kPi * static_cast<float>(s) / kSegments;
            const Vec3 d{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            Vec3 q = d * 0.5f;
            // Moves the two halves apart along y. With 0.5 the poles land at 1 and -1, and with 0
            // the sphere is unchanged.
            q.y += d.y > 0 ? halfMiddle : -halfMiddle;
            m.vertices.push_back(q);
            m.normals.push_back(d);
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // Vertex b has the same segment on the next ring: for r = 1 and s = 2, a is base + 13
            // and b is base + 24.
            const unsigned a = base + static_cast<unsigned>(r * (kSegments + 1) + s);
            const unsigned b = a + kSegments + 1;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

void AddPlane(BakedMesh& m) {
    const auto base = static_cast<unsigned>(m.vertices.size());
    for (const Vec3& p : {Vec3{-5, 0, -5}, Vec3{5, 0, -5}, Vec3{5, 0, 5}, Vec3{-5, 0, 5}}) {
        m.vertices.push_back(p);
        m.normals.push_back(Vec3::Up());
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A normal carried through a transform: the transposed inverse keeps it upright on the surface
// under non-uniform scale.
Vec3 InverseTransposed(const eng::Mat4& inverse, Vec3 n) {
    // Only the 3x3 part is used, so translation has no effect. For a scale of 2 along x, (0.7,
    // 0.7, 0) becomes (0.35, 0.7, 0), which the caller must normalise.
    const auto& m = inverse.m;
    return {m[0][0] * n.x + m[0][1] * n.y + m[0][2] * n.z,
            m[1][0] * n.x + m[1][1] * n.y + m[1][2] * n.z,
            m[2][0] * n.x + m[2][1] * n.y + m[2][2] * n.z};
}

void AddShape(BakedMesh& m, PrimitiveType shape) {
    switch (shape) {
        case PrimitiveType::Cube:
            return AddBox(m);
        case PrimitiveType::Sphere:
            return AddRound(m, 0.0f);
        case PrimitiveType::Capsule:
            return AddRound(m, 0.5f);
        case PrimitiveType::Plane:
            return AddPlane(m);
    }
}
}  // namespace

std::unique_ptr<BakedMesh> CreaturePoseBaker::Bake(
    const eng::Transform& root, const std::vector<eng::render::PrimitiveRenderer*>& parts) {
    auto mesh = std::make_unique<BakedMesh>();
    const eng::Quat toRoot = root.rotation().Inverse();
    const Vec3 origin = root.position();
    for (const eng::render::PrimitiveRenderer* part : parts) {
        if (!part) continue;
        BakedMesh shape;
        AddShape(shape, part->shape);
        const eng::Mat4 world = part->transform()->localToWorldMatrix();
        // Shape indices start at 0 and must be shifted past the parts already merged: after one
        // cube, the next part starts at 24.
        const auto base = static_cast<unsigned>(mesh->vertices.size());
        const eng::Mat4 inverse = world.Inverse();
        for (size_t i = 0; i < shape.vertices.size(); ++i) {
            mesh->vertices.push_back(toRoot * (world.MultiplyPoint(shape.vertices[i]) - origin));
            mesh->normals.push_back(
                (toRoot * InverseTransposed(inverse, shape.normals[i])).Normalized());
        }
        for (unsigned idx : shape.indices)
            mesh->indices.push_back(base + idx);
    }
    return mesh;
}
