// Costs of the interface's pictures: loading every sprite of the content (reading, decoding and
// packing into the atlas, from a cleared registry), and building the triangles of one image in
// each way of drawing it, as the windowed interface does for every image every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/ui/image_mesh.hpp"
#include "engine/ui/sprites.hpp"

namespace {

std::vector<std::string> ContentSprites() {
    eng::Log::SetConsoleEnabled(false);
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(BRAMBLETON_SOURCE_DIR) + "/content";
    eng::FrameLoop::Init(cfg);
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(cfg.contentRoot + "/ui/sprites"))
        if (e.path().extension() == ".png")
            paths.push_back("ui/sprites/" + e.path().filename().string());
    return paths;
}

void BM_LoadContentSprites(benchmark::State& state) {
    const std::vector<std::string> paths = ContentSprites();
    for (auto _ : state) {
        eng::ui::Sprites::Clear();
        for (const std::string& p : paths)
            benchmark::DoNotOptimize(eng::ui::Sprites::Get(p));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
    state.counters["sprites"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_LoadContentSprites)->Unit(benchmark::kMillisecond);

// Arg: 0 simple, 1 sliced, 2 horizontal fill, 3 radial fill.
void BM_ImageMesh(benchmark::State& state) {
    using namespace eng::ui;
    Image img;
    const int mode = static_cast<int>(state.range(0));
    img.type = mode == 0 ? ImageType::Simple : mode == 1 ? ImageType::Sliced : ImageType::Filled;
    img.fillMethod = mode == 3 ? FillMethod::Radial360 : FillMethod::Horizontal;
    img.fillAmount = 0.62f;
    ImageQuad q;
    q.x1 = 300, q.y1 = 120, q.u1 = 0.1f, q.v1 = 0.1f;
    q.border = {20, 20, 20, 20};
    q.borderUv = {0.01f, 0.01f, 0.01f, 0.01f};
    std::vector<MeshVertex> mesh;
    for (auto _ : state) {
        mesh.clear();
        BuildImageMesh(img, q, mesh);
        benchmark::DoNotOptimize(mesh.data());
    }
    state.SetLabel(std::to_string(mesh.size() / 3) + " triangles");
}
BENCHMARK(BM_ImageMesh)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
