#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/field_traits.hpp"

// A snapshot of the live game for scripted runs and bug reports, made of named sections. Each
// subsystem registers the sections it owns and removes them when it goes; `Collect` asks every
// registered section for its JSON at that moment. A section registered again under its name
// replaces the earlier one. Main thread only.
class StateDump {
  public:
    using Section = std::function<eng::Json()>;

    StateDump() = delete;

    // `owner` identifies the registrant, so that only it removes the section again.
    static void Register(const std::string& name, Section section, const void* owner = nullptr);
    static void Unregister(const std::string& name, const void* owner = nullptr);
    static bool Has(const std::string& name);
    static void Clear();

    // One object with a member per section. A section that throws is written as
    // {"error": text} so the rest of the snapshot still comes out.
    static eng::Json Collect();
    // Writes the snapshot as indented JSON; false with the reason when the file cannot be
    // written.
    static bool WriteFile(const std::string& path, std::string& error);

  private:
    struct Entry {
        std::string name;
        Section section;
        const void* owner = nullptr;
    };
    static std::vector<Entry>& Entries();
};
