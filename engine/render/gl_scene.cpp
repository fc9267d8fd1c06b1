#include "engine/render/gl_scene.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/culling.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderers.hpp"
#include "engine/render/sky_pass.hpp"
#include "engine/scene/game_object.hpp"

namespace eng::render {
namespace {

constexpr const char* kNotDrawn =
    "Renderer: the scene shader did not link; the scene is not drawn.";

// The ambient light and the fog are found at the vertices and interpolated: a fragment only
// blends them in, so that they cost next to nothing in a frame that draws many small triangles.
// Fog modes: 0 none, 1 linear (uFogParams.x start, .y end), 2 exponential, 3 squared (.z density).
// Every draw is instanced: the model matrix and the colour come per instance (a single object is
// one instance), so that repeated shapes cost one draw call between them.
constexpr const char* kVs = R"(#version 330 core
layout(location=0) in vec3 aPos; layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aModel0; layout(location=3) in vec4 aModel1;
layout(location=4) in vec4 aModel2; layout(location=5) in vec4 aModel3;
layout(location=6) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uAmbientSky; uniform vec3 uAmbientEquator; uniform vec3 uAmbientGround;
uniform int uFogMode; uniform vec3 uFogParams; uniform vec3 uEye;
out vec3 vNormal; out vec3 vAmbient; out float vClear; flat out vec4 vColor;
float clearness(float d) {
  if (uFogMode == 0) return 1.0;
  if (uFogMode == 1) return (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4);
  float k = uFogParams.z * d;
  return uFogMode == 2 ? exp(-k) : exp(-k * k);
}
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vNormal = mat3(model) * aNormal;
  vec3 n = normalize(vNormal);
  vAmbient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                        : mix(uAmbientEquator, uAmbientGround, -n.y);
  vClear = clamp(clearness(length(world.xyz - uEye)), 0.0, 1.0);
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";
constexpr const char* kFsHead = R"(#version 330 core
in vec3 vNormal; in vec3 vAmbient; in float vClear; flat in vec4 vColor; out vec4 frag;
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uFogColor;
)";
constexpr const char* kFsMain = R"(
void main() {
  vec3 n = normalize(vNormal);
  float d = max(dot(n, -uLightDir), 0.0);
  vec3 c = vColor.rgb * (vAmbient + uLightColor * d);
  frag = vec4(adjust(mix(uFogColor, c, vClear)), vColor.a);
}
)";

struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    int version = -1;
    Sphere bounds;  // in the mesh's own space
    // A closed surface's winding seen from outside: 1 counter-clockwise, -1 clockwise (in a
    // right-handed frame); 0 for an open one, whose both sides show.
    int outward = 0;
};

// Grass further from the eye than this is not drawn: its blades are a few pixels high there.
constexpr float kGrassDrawDistance = 50.0f;
constexpr int kGrassChunks = 16;
constexpr int kGroundChunks = 8;  // along each side
// The ambient light of a scene without render settings.
constexpr Color kFlatAmbient{0.35f, 0.38f, 0.45f, 1};  // per side of a terrain
constexpr float kLowDetailPixels = 24.0f;
// One instance: the model matrix's four columns, then the colour.
constexpr int kInstanceFloats = 20;
constexpr GLuint kModelAttrib = 2, kColorAttrib = 6;

struct Gl {
    GLuint program = 0;
    GLint uViewProj = -1, uLightDir, uLightColor, uAmbientSky, uAmbientEquator, uAmbientGround,
          uFogMode, uFogColor, uFogParams, uEye;
    AdjustUniforms adjust;
    GLuint instances = 0;  // this frame's instance data, every batch's in turn
    Mesh prims[4];
    Mesh lowRound[2];  // the sphere and the capsule with fewer faces, for small on-screen sizes
    std::map<const Component*, Mesh> owned;                // meshes; a terrain's version
    std::map<const Component*, std::vector<Mesh>> ground;  // a terrain's ground, by chunk
    std::map<const Component*, std::vector<Mesh>> grass;   // a terrain's grass, by chunk
    bool failed = false;
} g;

// Points a mesh's instance attributes at `firstInstance` in the instance buffer.
void PointInstances(size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    const size_t stride = kInstanceFloats * sizeof(float);
    for (GLuint k = 0; k < 5; ++k) {
        const size_t offset = firstInstance * stride + k * 4 * sizeof(float);
        glVertexAttribPointer(kModelAttrib + k, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(offset));
    }
}

// Each vertex's normal: the sum of its triangles' area-weighted normals, normalised.
std::vector<Vec3> VertexNormals(const std::vector<Vec3>& pos, const std::vector<unsigned>& idx) {
    std::vector<Vec3> nrm(pos.size(), Vec3{0, 0, 0});
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= pos.size() || idx[i + 1] >= pos.size() || idx[i + 2] >= pos.size()) continue;
        Vec3 n = Cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
        for (int k = 0; k < 3; ++k)
            nrm[idx[i + k]] = nrm[idx[i + k]] + n;
    }
    for (auto& n : nrm)
        n = n.Normalized();
    return nrm;
}

void Upload(Mesh& m, const std::vector<Vec3>& pos, std::vector<Vec3> nrm,
            const std::vector<unsigned>& idx) {
    if (nrm.size() != pos.size()) nrm = VertexNormals(pos, idx);
    std::vector<float> data;
    data.reserve(pos.size() * 6);
    for (size_t i = 0; i < pos.size(); ++i)
        data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, nrm[i].x, nrm[i].y, nrm[i].z});
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)),
                 idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    for (GLuint k = kModelAttrib; k <= kColorAttrib; ++k) {
        glEnableVertexAttribArray(k);
        glVertexAttribDivisor(k, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(idx.size());
    m.bounds = BoundingSphere(pos);
}

void DeleteMesh(Mesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m = Mesh{};
}

void BuildCube(Mesh& m) {
    std::vector<Vec3> p, n;
    std::vector<unsigned> idx;
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& a : axes) {
        Vec3 u = std::abs(a.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = Cross(a, u);
        unsigned base = static_cast<unsigned>(p.size());
        for (int k = 0; k < 4; ++k) {
            float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = k >= 2 ? 0.5f : -0.5f;
            p.push_back(a * 0.5f + u * su + v * sv);
            n.push_back(a);
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    Upload(m, p, n, idx);
    m.outward = 1;
}

// A sphere of radius 0.5; a capsule stretches its middle into a cylinder of height 1.
void BuildRound(Mesh& m, float halfMiddle, int rings = 12, int segs = 18) {
    std::vector<Vec3> p, n;
    std::vector<unsigned> idx;
    for (int r = 0; r <= rings; ++r) {
        float phi = 3.14159265f * r / rings;
        for (int s = 0; s <= segs; ++s) {
            float th = 2 * 3.14159265f * s / segs;
            Vec3 d{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            Vec3 q = d * 0.5f;
            q.y += d.y > 0 ? halfMiddle : -halfMiddle;
            p.push_back(q);
            n.push_back(d);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            unsigned a = static_cast<unsigned>(r * (segs + 1) + s), b = a + segs + 1;
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    Upload(m, p, n, idx);
    m.outward = -1;
}

void BuildPlane(Mesh& m) {
    Upload(m, {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
           {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
}

// The cells x0..x1, z0..z1 (vertex columns and rows of a res x res grid) as triangles.
std::vector<unsigned> GridCells(int res, int x0, int x1, int z0, int z1) {
    std::vector<unsigned> idx;
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x) {
            unsigned a = static_cast<unsigned>(z * res + x), b = a + static_cast<unsigned>(res);
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return idx;
}

// The ground in square chunks of whole cells, each culled on its own. The normals are found over
// the whole heightfield first, so that the chunks' edges are lit as one surface.
void BuildGround(const Terrain& t, int res, const std::vector<Vec3>& p) {
    const std::vector<Vec3> n = VertexNormals(p, GridCells(res, 0, res - 1, 0, res - 1));
    std::vector<Mesh>& chunks = g.ground[&t];
    for (Mesh& c : chunks)
        DeleteMesh(c);
    chunks.clear();
    const int step = (res - 1 + kGroundChunks - 1) / kGroundChunks;
    for (int z0 = 0; z0 < res - 1; z0 += step)
        for (int x0 = 0; x0 < res - 1; x0 += step) {
            const int x1 = std::min(res - 1, x0 + step), z1 = std::min(res - 1, z0 + step);
            const int w = x1 - x0 + 1;
            std::vector<Vec3> cp, cn;
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    cp.push_back(p[static_cast<size_t>(z * res + x)]);
                    cn.push_back(n[static_cast<size_t>(z * res + x)]);
                }
            chunks.emplace_back();
            Upload(chunks.back(), cp, cn, GridCells(w, 0, w - 1, 0, z1 - z0));
        }
}

void BuildTerrain(const Terrain& t) {
    const int res = std::clamp(t.resolution, 2, Terrain::kMaxResolution);
    std::vector<Vec3> p;
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            float wx = t.size.x * x / (res - 1), wz = t.size.z * z / (res - 1);
            p.push_back({wx, t.SampleHeight(wx, wz), wz});
        }
    BuildGround(t, res, p);
    // Grass: small upright triangles on a regular jittered grid at the requested density, in
    // square chunks so that the ones out of view or far away are skipped.
    std::vector<Mesh>& chunks = g.grass[&t];
    for (Mesh& c : chunks)
        DeleteMesh(c);
    chunks.assign(kGrassChunks * kGrassChunks, Mesh{});
    std::vector<std::vector<Vec3>> cp(chunks.size());
    std::vector<std::vector<unsigned>> ci(chunks.size());
    const float area = t.size.x * t.size.z;
    const int blades = static_cast<int>(std::min(200000.0f, std::max(0.0f, t.grassDensity) * area));
    uint32_t seed = 12345;
    auto rnd = [&]() { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0f; };
    for (int i = 0; i < blades; ++i) {
        float x = rnd() * t.size.x, z = rnd() * t.size.z, h = t.SampleHeight(x, z);
        const float top = h + 0.3f + 0.2f * rnd();
        const int cx =
            std::clamp(static_cast<int>(x / t.size.x * kGrassChunks), 0, kGrassChunks - 1);
        const int cz =
            std::clamp(static_cast<int>(z / t.size.z * kGrassChunks), 0, kGrassChunks - 1);
        auto& pos = cp[cz * kGrassChunks + cx];
        unsigned base = static_cast<unsigned>(pos.size());
        pos.push_back({x - 0.05f, h, z});
        pos.push_back({x + 0.05f, h, z});
        pos.push_back({x, top, z + 0.02f});
        ci[cz * kGrassChunks + cx].insert(ci[cz * kGrassChunks + cx].end(),
                                          {base, base + 1, base + 2});
    }
    for (size_t c = 0; c < chunks.size(); ++c)
        if (!ci[c].empty()) Upload(chunks[c], cp[c], {}, ci[c]);
}

bool Ensure() {
    if (g.program || g.failed) return !g.failed;
    g.program = LinkAdjustedProgram(kVs, kFsHead, kFsMain);
    if (!g.program) {
        Log::Error(kNotDrawn);
        g.failed = true;
        return false;
    }
    FindUniforms(g.program, {{&g.uViewProj, "uViewProj"},
                             {&g.uLightDir, "uLightDir"},
                             {&g.uLightColor, "uLightColor"},
                             {&g.uAmbientSky, "uAmbientSky"},
                             {&g.uAmbientEquator, "uAmbientEquator"},
                             {&g.uAmbientGround, "uAmbientGround"},
                             {&g.uFogMode, "uFogMode"},
                             {&g.uFogColor, "uFogColor"},
                             {&g.uFogParams, "uFogParams"},
                             {&g.uEye, "uEye"}});
    g.adjust.Find(g.program);
    glGenBuffers(1, &g.instances);
    BuildCube(g.prims[0]);
    BuildRound(g.prims[1], 0);
    BuildRound(g.prims[2], 0.5f);
    BuildPlane(g.prims[3]);
    BuildRound(g.lowRound[0], 0, 6, 8);
    BuildRound(g.lowRound[1], 0.5f, 6, 8);
    return true;
}

struct Item {
    const Mesh* mesh;
    Mat4 model;
    Color color;
    float dist;
    // The winding of the faces turned to the eye on screen (1 counter-clockwise, -1 clockwise),
    // so that the others are skipped; 0 draws both sides.
    int front = 0;
};

void SetFaceCulling(int front) {
    if (front == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(front > 0 ? GL_CCW : GL_CW);
}

// Draws the items in their order, each run of one mesh as one instanced draw.
void DrawItems(const std::vector<Item>& items) {
    if (items.empty()) return;
    std::vector<float> data;
    data.reserve(items.size() * kInstanceFloats);
    for (const Item& it : items) {
        data.insert(data.end(), it.model.Data(), it.model.Data() + 16);
        data.insert(data.end(), {it.color.r, it.color.g, it.color.b, it.color.a});
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    for (size_t first = 0; first < items.size();) {
        const Mesh* mesh = items[first].mesh;
        const int front = items[first].front;
        size_t end = first + 1;
        while (end < items.size() && items[end].mesh == mesh && items[end].front == front)
            ++end;
        SetFaceCulling(front);
        glBindVertexArray(mesh->vao);

        PointInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - first));
        first = end;
    }
    SetFaceCulling(0);
}

// The fragment shader's adjustment, for the background that no geometry covers: the whole
// image is adjusted alike.
Color Adjusted(Color c, const ColorAdjustments* ca) {
    if (!ca) return c;
    const float gain = std::exp2(ca->postExposure);
    const float contrast = 1.0f + ca->contrast / 100.0f;
    const float saturation = 1.0f + ca->saturation / 100.0f;
    float rgb[3] = {c.r * gain * ca->colorFilter.r, c.g * gain * ca->colorFilter.g,
                    c.b * gain * ca->colorFilter.b};
    for (float& v : rgb)
        v = (v - 0.5f) * contrast + 0.5f;
    const float l = rgb[0] * 0.2126f + rgb[1] * 0.7152f + rgb[2] * 0.0722f;
    for (float& v : rgb)
        v = std::clamp(l + (v - l) * saturation, 0.0f, 1.0f);
    return {rgb[0], rgb[1], rgb[2], c.a};
}

// The light, the ambient and the fog of this frame.
void SetFrameUniforms(Vec3 eye, const RenderSettings* settings) {
    const DirectionalLight* light = EnabledList<DirectionalLight>::First();
    const Vec3 dir = light ? light->transform()->forward() : Vec3{0.3f, -1, 0.4f}.Normalized();
    const Color lc = light ? light->color : Color::White();
    const float li = light ? light->intensity : 1;
    glUniform3f(g.uLightDir, dir.x, dir.y, dir.z);
    glUniform3f(g.uLightColor, lc.r * li, lc.g * li, lc.b * li);
    auto rgb = [](GLint at, Color c) { glUniform3f(at, c.r, c.g, c.b); };
    rgb(g.uAmbientSky, settings ? settings->ambientSkyColor : kFlatAmbient);
    rgb(g.uAmbientEquator, settings ? settings->ambientEquatorColor : kFlatAmbient);
    rgb(g.uAmbientGround, settings ? settings->ambientGroundColor : kFlatAmbient);
    const bool fog = settings && settings->fog;
    glUniform1i(g.uFogMode, fog ? 1 + static_cast<int>(settings->fogMode) : 0);
    if (fog) {
        rgb(g.uFogColor, settings->fogColor);
        glUniform3f(g.uFogParams, settings->fogStartDistance, settings->fogEndDistance,
                    settings->fogDensity);
    }
    glUniform3f(g.uEye, eye.x, eye.y, eye.z);
}

float Determinant3(const Mat4& m) {
    const Vec3 x{m.m[0][0], m.m[0][1], m.m[0][2]}, y{m.m[1][0], m.m[1][1], m.m[1][2]},
        z{m.m[2][0], m.m[2][1], m.m[2][2]};
    return Dot(Cross(x, y), z);
}

// This frame's draws. An opaque closed shape seen from outside shows only its faces turned to
// the eye; one the eye is in or near (the near plane may cut it open) shows both sides.
struct FrameItems {
    std::vector<Item> opaque, transparent;
    Vec3 eye;
    float viewSign = 1;    // the view matrix's handedness
    float nearMargin = 0;  // more than the near plane's distance
    void Add(const Mesh* m, const Mat4& model, const Sphere& world, const Color& color,
             bool transparentMaterial) {
        const float dist = (world.center - eye).Length();
        Item it{m, model, color, dist};
        if (transparentMaterial || color.a < 1) return transparent.push_back(it);
        if (m->outward != 0 && dist > world.radius + nearMargin) {
            const float det = Determinant3(model) * viewSign;
            it.front = det > 0 ? m->outward : det < 0 ? -m->outward : 0;
        }
        opaque.push_back(it);
    }
};

// Screen pixels per world unit at a distance of one unit.
float PixelsPerUnit(const Camera& cam, int height) {
    return static_cast<float>(height) * 0.5f /
           std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.0f);
}

// Round shapes smaller than kLowDetailPixels on screen are drawn with fewer faces.
void AddPrimitives(const std::vector<PrimitiveRenderer*>& visible, float pixelsPerUnit,
                   FrameItems& out) {
    constexpr int kSphere = static_cast<int>(PrimitiveType::Sphere);
    constexpr int kCapsule = static_cast<int>(PrimitiveType::Capsule);
    for (PrimitiveRenderer* r : visible) {
        const int shape = static_cast<int>(r->shape);
        const Sphere world = r->worldBounds();
        const Mesh* mesh = &g.prims[shape];
        if (shape == kSphere || shape == kCapsule) {
            const float dist = std::max(0.01f, (world.center - out.eye).Length());
            if (world.radius / dist * pixelsPerUnit < kLowDetailPixels)
                mesh = &g.lowRound[shape - kSphere];
        }
        out.Add(mesh, r->worldMatrix(), world, r->material.color, r->material.transparent);
    }
}

void AddTerrain(Terrain& t, const Frustum& view, FrameItems& out) {
    Mesh& m = g.owned[&t];
    if (m.version != t.version) BuildTerrain(t), m.version = t.version;
    const Mat4 model = t.transform()->localToWorldMatrix();
    for (const Mesh& chunk : g.ground[&t]) {
        const Sphere world = Transformed(chunk.bounds, model);
        if (view.Sees(world)) out.Add(&chunk, model, world, t.color, false);
    }
    for (const Mesh& chunk : g.grass[&t]) {
        if (!chunk.count) continue;
        const Sphere world = Transformed(chunk.bounds, model);
        if ((world.center - out.eye).Length() - world.radius > kGrassDrawDistance) continue;
        if (view.Sees(world)) out.Add(&chunk, model, world, t.color, false);
    }
}

// Particles: small spheres in their system's space, fading out over their life.
void AddParticles(ParticleSystem& ps, FrameItems& out) {
    const bool local = ps.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Mat4 space = local ? ps.transform()->localToWorldMatrix() : Mat4::Identity();
    for (const Particle& p : ps.particles()) {
        Color c = p.color;
        c.a *= 1.0f - p.NormalizedAge();
        const Mat4 model = space * Mat4::TRS(p.position, Quat::Identity(), Vec3::One() * p.size);
        out.transparent.push_back(
            Item{&g.prims[1], model, c, (model.MultiplyPoint(Vec3{}) - out.eye).Length()});
    }
}

void CollectItems(const Frustum& view, float pixelsPerUnit, FrameItems& out) {
    static VisibleSet visible;
    CollectVisible(view, visible);
    AddPrimitives(visible.primitives, pixelsPerUnit, out);
    for (MeshRenderer* r : visible.meshes) {
        Mesh& m = g.owned[r];
        if (m.version != r->version)
            Upload(m, r->vertices, r->normals, r->indices), m.version = r->version;
        out.Add(&m, r->worldMatrix(), r->worldBounds(), r->material.color, r->material.transparent);
    }
    for (Terrain* t : EnabledList<Terrain>::All())
        AddTerrain(*t, view, out);

    ParticleSystem::ForEach([&](ParticleSystem& ps) {
        if (ps.isActiveAndEnabled()) AddParticles(ps, out);
    });
}

}  // namespace

void GlScene::Draw(int width, int height) {
    Camera* cam = Camera::main();
    // A switched-off adjustment leaves the image as it is.
    ColorAdjustments* ca = cam ? cam->GetComponent<ColorAdjustments>() : nullptr;
    if (cam && (!ca || !ca->isActiveAndEnabled())) ca = EnabledList<ColorAdjustments>::First();
    const Color bg = Adjusted(cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1}, ca);
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam || !Ensure()) return;
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.program);
    const Mat4 vp =
        cam->ProjectionMatrix(static_cast<float>(width) / std::max(1, height)) * cam->ViewMatrix();
    glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, vp.Data());
    const Vec3 eye = cam->transform()->position();
    const RenderSettings* settings = RenderSettings::Current();
    SetFrameUniforms(eye, settings);
    g.adjust.Set(ca);
    const Frustum view(vp);
    FrameItems items;
    items.eye = eye;
    items.viewSign = Determinant3(cam->ViewMatrix()) < 0 ? -1.0f : 1.0f;
    items.nearMargin = 2 * cam->nearClipPlane;
    CollectItems(view, PixelsPerUnit(*cam, height), items);
    // Opaque: one batch per mesh and facing, near to far inside it so that the depth test
    // spares the most shading.
    std::sort(items.opaque.begin(), items.opaque.end(), [](const Item& a, const Item& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.front != b.front ? a.front < b.front : a.dist < b.dist;
    });
    DrawItems(items.opaque);
    if (settings && settings->skybox) {
        SkyPass::Draw(*settings->skybox, vp, eye, ca);
        glUseProgram(g.program);
    }
    std::stable_sort(items.transparent.begin(), items.transparent.end(),
                     [](const Item& a, const Item& b) { return a.dist > b.dist; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(items.transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlScene::Forget() {
    for (auto& [k, m] : g.owned)
        DeleteMesh(m);
    g.owned.clear();
    for (auto* chunked : {&g.ground, &g.grass}) {
        for (auto& [k, chunks] : *chunked)
            for (Mesh& m : chunks)
                DeleteMesh(m);
        chunked->clear();
    }
}

void GlScene::Release() {
    Forget();
    for (Mesh& m : g.prims)
        DeleteMesh(m);
    for (Mesh& m : g.lowRound)
        DeleteMesh(m);
    SkyPass::Release();
    if (g.instances) glDeleteBuffers(1, &g.instances);
    if (g.program) glDeleteProgram(g.program);
    g = Gl{};
}

}  // namespace eng::render
