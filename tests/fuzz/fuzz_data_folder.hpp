#pragma once

// The data folder of the fuzz targets that read settings and saves the game keeps there: a
// folder of the fuzz folder, with console logging off. Set once per process.
#include "engine/core/log.hpp"
#include "engine/scene/application.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace fuzz {

inline void UseDataFolder() {
    static const bool ready = [] {
        eng::Log::SetConsoleEnabled(false);
        eng::Application::SetPersistentDataPath((Folder() / "data").string());
        return true;
    }();
    (void)ready;
}

}  // namespace fuzz
