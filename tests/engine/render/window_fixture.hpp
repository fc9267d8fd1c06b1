#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/renderer.hpp"
#include "tests/support/engine_fixture.hpp"

// Window tests need a display: the offscreen driver that the tests are run with, else the X
// display that ./test starts (Xvfb). Having neither is a failure, not a skip.
class DisplayTest : public EngineTest {
  protected:
    static bool OpenTestWindow(int width, int height) {
        if (eng::render::Renderer::OpenWindow({width, height, "Brambleton"})) return true;
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const char* display = std::getenv("DISPLAY");
        if (driver && display && *display) {
            ::unsetenv("SDL_VIDEODRIVER");
            const bool opened = eng::render::Renderer::OpenWindow({width, height, "Brambleton"});
            ::setenv("SDL_VIDEODRIVER", driver, 1);
            if (opened) return true;
        }
        ADD_FAILURE() << "no window could be opened: neither the " << (driver ? driver : "default")
                      << " video driver nor a display (DISPLAY=" << (display ? display : "")
                      << ") could be used";
        return false;
    }
};
