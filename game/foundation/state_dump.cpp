/*
 * Keeps a process-wide list of named JSON sections and gathers them into one object on request or
 * into a file. Names are unique in the list, and an owner pointer decides who may remove an entry.
 */
#include "game/foundation/state_dump.hpp"

#include <algorithm>
#include <exception>
#include <fstream>

std::vector<StateDump::Entry>& StateDump::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

void StateDump::Register(const std::string& name, Section section, const void* owner) {
    auto& entries = Entries();
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.name == name; });
    if (it != entries.end()) {
        // Ownership passes to the new registrant, so a late Unregister from the previous owner no
        // longer matches and leaves the replacement alone.
        it->section = std::move(section);
        it->owner = owner;
        return;
    }
    entries.push_back({name, std::move(section), owner});
}

void StateDump::Unregister(const std::string& name, const void* owner) {
    auto& entries = Entries();
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.name == name && e.owner == owner; }),
        entries.end());
}

bool StateDump::Has(const std::string& name) {
    const auto& entries = Entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.name == name; });
}

void StateDump::Clear() {
    Entries().clear();
}

eng::Json StateDump::Collect() {
    eng::Json out = eng::Json::object();
    // A copy: a section may register or remove sections while it is asked.
    const std::vector<Entry> entries = Entries();
    for (const Entry& e : entries) {
        try {
            // An empty section function is written as JSON null instead of being called.
            out[e.name] = e.section ? e.section() : eng::Json();
        } catch (const std::exception& ex) {
            out[e.name] = eng::Json{{"error", ex.what()}};
        }
    }
    return out;
}

bool StateDump::WriteFile(const std::string& path, std::string& error) {
    // The snapshot is collected before the file is opened, so an exception escaping Collect leaves
    // an existing file untouched.
    const std::string text = Collect().dump(2) + "\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return error = "cannot open " + path + " for writing", false;
    file << text;
    // Flushing pushes buffered text out now, so a write error shows in the check below.
    file.flush();
    if (!file) return error = "cannot write " + path, false;
    return true;
}
