#pragma once

#include <filesystem>
#include <optional>

#include "engine/scene/component.hpp"

// The developer's view of what old save files hold: Left Control + Left Shift + F9 writes a
// plain-text description of every saved module in the loaded scenes (inactive ones included) to
// the persistent data folder as "save_schema_yyyyMMdd_HHmmss.txt". It lives on a persistent
// object "LegacySaveSchemaDump", made once per process after the first scene has loaded.
class LegacySaveSchemaDump : public eng::Component {
  public:
    static constexpr const char* kObjectName = "LegacySaveSchemaDump";

    // Makes the persistent object unless it exists.
    static void Initialize();
    void Update() override;
    // The written file, or none when it could not be written (logged).
    static std::optional<std::filesystem::path> Dump();
};
