#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/renderer.hpp"
#include "tests/support/engine_fixture.hpp"

// Window tests need a display: the offscreen driver that the tests are run with, else an X
// display (DISPLAY, or the virtual one that ./test starts, BRAMBLETON_TEST_DISPLAY). Having neither
// is a failure, not a skip.
class DisplayTest : public EngineTest {
  protected:
    static bool OpenTestWindow(int width, int height) {
        if (eng::render::Renderer::OpenWindow({width, height, "Brambleton"})) return true;
        const std::string driver = Env("SDL_VIDEODRIVER");
        std::string display = Env("DISPLAY");
        if (display.empty()) display = Env("BRAMBLETON_TEST_DISPLAY");
        if (!driver.empty() && !display.empty()) {
            ::setenv("DISPLAY", display.c_str(), 0);
            ::unsetenv("SDL_VIDEODRIVER");
            const bool opened = eng::render::Renderer::OpenWindow({width, height, "Brambleton"});
            ::setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
            if (opened) return true;
        }
        ADD_FAILURE() << "no window could be opened: neither the '" << driver
                      << "' video driver nor a display ('" << display << "') could be used";
        return false;
    }

  private:
    static std::string Env(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
};
