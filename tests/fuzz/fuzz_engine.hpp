#pragma once

// The engine as the fuzz targets that load content see it: a content folder of their own, the
// engine's component types registered, the null renderer, console logging off.
#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/render/register.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/register.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace fuzz {

inline void StartEngine() {
    static const bool started = [] {
        eng::Log::SetConsoleEnabled(false);
        eng::EngineConfig config;
        config.contentRoot = (Folder() / "content").string();
        config.dataDir = (Folder() / "data").string();
        eng::FrameLoop::Init(config);
        eng::render::Renderer::UseNull();
        eng::RegisterRenderComponents();
        eng::RegisterUiComponents();
        return true;
    }();
    (void)started;
}

}  // namespace fuzz
