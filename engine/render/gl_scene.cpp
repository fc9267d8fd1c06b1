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
constexpr const char* kVs = R"(#version 330 core
layout(location=0) in vec3 aPos; layout(location=1) in vec3 aNormal;
uniform mat4 uViewProj; uniform mat4 uModel;
uniform vec3 uAmbientSky; uniform vec3 uAmbientEquator; uniform vec3 uAmbientGround;
uniform int uFogMode; uniform vec3 uFogParams; uniform vec3 uEye;
out vec3 vNormal; out vec3 vAmbient; out float vClear;
float clearness(float d) {
  if (uFogMode == 0) return 1.0;
  if (uFogMode == 1) return (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4);
  float k = uFogParams.z * d;
  return uFogMode == 2 ? exp(-k) : exp(-k * k);
}
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vNormal = mat3(uModel) * aNormal;
  vec3 n = normalize(vNormal);
  vAmbient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                        : mix(uAmbientEquator, uAmbientGround, -n.y);
  vClear = clamp(clearness(length(world.xyz - uEye)), 0.0, 1.0);
  gl_Position = uViewProj * world;
}
)";
constexpr const char* kFsHead = R"(#version 330 core
in vec3 vNormal; in vec3 vAmbient; in float vClear; out vec4 frag;
uniform vec4 uColor; uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uFogColor;
)";
constexpr const char* kFsMain = R"(
void main() {
  vec3 n = normalize(vNormal);
  float d = max(dot(n, -uLightDir), 0.0);
  vec3 c = uColor.rgb * (vAmbient + uLightColor * d);
  frag = vec4(adjust(mix(uFogColor, c, vClear)), uColor.a);
}
)";

struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    int version = -1;
    // Bounding sphere in the mesh's own space.
    Vec3 center{};
    float radius = 0;
};

// Grass further from the eye than this is not drawn: its blades are a few pixels high there.
constexpr float kGrassDrawDistance = 50.0f;
constexpr int kGrassChunks = 16;
// The ambient light of a scene without render settings.
constexpr Color kFlatAmbient{0.35f, 0.38f, 0.45f, 1};  // per side of a terrain
constexpr float kLowDetailPixels = 24.0f;

struct Gl {
    GLuint program = 0;
    GLint uViewProj = -1, uModel, uColor, uLightDir, uLightColor, uAmbientSky, uAmbientEquator,
          uAmbientGround, uFogMode, uFogColor, uFogParams, uEye;
    AdjustUniforms adjust;
    Mesh prims[4];
    Mesh lowRound[2];  // the sphere and the capsule with fewer faces, for small on-screen sizes
    std::map<const Component*, Mesh> owned;               // meshes and terrains
    std::map<const Component*, std::vector<Mesh>> grass;  // a terrain's grass, by chunk
    bool failed = false;
} g;

void Upload(Mesh& m, const std::vector<Vec3>& pos, std::vector<Vec3> nrm,
            const std::vector<unsigned>& idx) {
    if (nrm.size() != pos.size()) {
        nrm.assign(pos.size(), Vec3{0, 0, 0});
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= pos.size() || idx[i + 1] >= pos.size() || idx[i + 2] >= pos.size())
                continue;
            Vec3 n = Cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
            for (int k = 0; k < 3; ++k)
                nrm[idx[i + k]] = nrm[idx[i + k]] + n;
        }
        for (auto& n : nrm)
            n = n.Normalized();
    }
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
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(idx.size());
    Vec3 lo = pos.empty() ? Vec3{} : pos[0], hi = lo;
    for (const Vec3& q : pos) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    m.center = (lo + hi) * 0.5f;
    m.radius = 0;
    for (const Vec3& q : pos)
        m.radius = std::max(m.radius, (q - m.center).Length());
}

void DeleteMesh(Mesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m = Mesh{};
}

// The six planes of the view volume (a, b, c, d with a·x + b·y + c·z + d >= 0 inside), from the
// rows of the view-projection matrix.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
        auto sum = [](Vec4 a, Vec4 b, float k) {
            return Vec4{a.x + k * b.x, a.y + k * b.y, a.z + k * b.z, a.w + k * b.w};
        };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const Vec4 all[6] = {sum(r3, r0, 1),  sum(r3, r0, -1), sum(r3, r1, 1),
                             sum(r3, r1, -1), sum(r3, r2, 1),  sum(r3, r2, -1)};
        for (int i = 0; i < 6; ++i) {
            const float len =
                std::sqrt(all[i].x * all[i].x + all[i].y * all[i].y + all[i].z * all[i].z);
            planes[i] = len > 0
                            ? Vec4{all[i].x / len, all[i].y / len, all[i].z / len, all[i].w / len}
                            : all[i];
        }
    }
    bool Sees(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
        return true;
    }
};

// The world-space bounding sphere of a mesh drawn with `model`.
void WorldSphere(const Mesh& m, const Mat4& model, Vec3& center, float& radius) {
    center = model.MultiplyPoint(m.center);
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, Vec3{model.m[c][0], model.m[c][1], model.m[c][2]}.Length());
    radius = m.radius * scale;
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
}

void BuildPlane(Mesh& m) {
    Upload(m, {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
           {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
}

void BuildTerrain(Mesh& m, const Terrain& t) {
    const int res = std::clamp(t.resolution, 2, Terrain::kMaxResolution);
    std::vector<Vec3> p;
    std::vector<unsigned> idx;
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            float wx = t.size.x * x / (res - 1), wz = t.size.z * z / (res - 1);
            p.push_back({wx, t.SampleHeight(wx, wz), wz});
        }
    for (int z = 0; z + 1 < res; ++z)
        for (int x = 0; x + 1 < res; ++x) {
            unsigned a = static_cast<unsigned>(z * res + x), b = a + static_cast<unsigned>(res);
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    Upload(m, p, {}, idx);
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
                             {&g.uModel, "uModel"},
                             {&g.uColor, "uColor"},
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
};

void DrawItem(const Item& it) {
    glUniformMatrix4fv(g.uModel, 1, GL_FALSE, it.model.Data());
    glUniform4f(g.uColor, it.color.r, it.color.g, it.color.b, it.color.a);
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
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
    const DirectionalLight* light = FindObjectOfType<DirectionalLight>();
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

}  // namespace

void GlScene::Draw(int width, int height) {
    Camera* cam = Camera::main();
    // A switched-off adjustment leaves the image as it is.
    ColorAdjustments* ca = cam ? cam->GetComponent<ColorAdjustments>() : nullptr;
    if (cam && (!ca || !ca->isActiveAndEnabled())) ca = FindObjectOfType<ColorAdjustments>();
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
    std::vector<Item> opaque, transparent;
    auto addAt = [&](const Mesh* m, const Mat4& model, const Material& mat) {
        Vec3 center;
        float radius;
        WorldSphere(*m, model, center, radius);
        if (!view.Sees(center, radius)) return;
        Item it{m, model, mat.color, (center - eye).Length()};
        (mat.transparent || mat.color.a < 1 ? transparent : opaque).push_back(it);
    };
    auto add = [&](const Mesh* m, const Transform* t, const Material& mat) {
        addAt(m, t->localToWorldMatrix(), mat);
    };
    // Round shapes smaller than kLowDetailPixels on screen are drawn with fewer faces.
    const float pixelsPerUnit = static_cast<float>(height) * 0.5f /
                                std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    auto addPrimitive = [&](int shape, const Transform* t, const Material& mat) {
        const Mat4 model = t->localToWorldMatrix();
        const Mesh* mesh = &g.prims[shape];
        constexpr int kSphere = static_cast<int>(PrimitiveType::Sphere);
        constexpr int kCapsule = static_cast<int>(PrimitiveType::Capsule);
        if (shape == kSphere || shape == kCapsule) {
            Vec3 center;
            float radius;
            WorldSphere(*mesh, model, center, radius);
            const float dist = std::max(0.01f, (center - eye).Length());
            if (radius / dist * pixelsPerUnit < kLowDetailPixels)
                mesh = &g.lowRound[shape - kSphere];
        }
        addAt(mesh, model, mat);
    };
    for (PrimitiveRenderer* r : FindObjectsOfType<PrimitiveRenderer>())
        addPrimitive(static_cast<int>(r->shape), r->transform(), r->material);
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        Mesh& m = g.owned[r];
        if (m.version != r->version)
            Upload(m, r->vertices, r->normals, r->indices), m.version = r->version;
        add(&m, r->transform(), r->material);
    }
    for (Terrain* t : FindObjectsOfType<Terrain>()) {
        Mesh& m = g.owned[t];
        if (m.version != t->version) BuildTerrain(m, *t), m.version = t->version;
        add(&m, t->transform(), Material{t->color, false});
        const Mat4 model = t->transform()->localToWorldMatrix();
        for (const Mesh& chunk : g.grass[t]) {
            if (!chunk.count) continue;
            Vec3 center;
            float radius;
            WorldSphere(chunk, model, center, radius);
            if ((center - eye).Length() - radius > kGrassDrawDistance) continue;
            addAt(&chunk, model, Material{t->color, false});
        }
    }
    // Particles: small spheres in their system's space, fading out over their life.
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>()) {
        const bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
        const Mat4 space = local ? ps->transform()->localToWorldMatrix() : Mat4::Identity();
        for (const Particle& p : ps->particles()) {
            Color c = p.color;
            c.a *= 1.0f - p.NormalizedAge();
            const Mat4 model =
                space * Mat4::TRS(p.position, Quat::Identity(), Vec3::One() * p.size);
            transparent.push_back(
                Item{&g.prims[1], model, c, (model.MultiplyPoint(Vec3{}) - eye).Length()});
        }
    }
    for (auto& it : opaque)
        DrawItem(it);
    if (settings && settings->skybox) {
        SkyPass::Draw(*settings->skybox, vp, eye, ca);
        glUseProgram(g.program);
    }
    std::sort(transparent.begin(), transparent.end(),
              [](const Item& a, const Item& b) { return a.dist > b.dist; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto& it : transparent)
        DrawItem(it);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlScene::Forget() {
    for (auto& [k, m] : g.owned)
        DeleteMesh(m);
    g.owned.clear();
    for (auto& [k, chunks] : g.grass)
        for (Mesh& m : chunks)
            DeleteMesh(m);
    g.grass.clear();
}

void GlScene::Release() {
    Forget();
    for (Mesh& m : g.prims)
        DeleteMesh(m);
    for (Mesh& m : g.lowRound)
        DeleteMesh(m);
    SkyPass::Release();
    if (g.program) glDeleteProgram(g.program);
    g = Gl{};
}

}  // namespace eng::render
