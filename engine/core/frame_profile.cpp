/*
 * Adds up seconds and calls per name in two process-wide tables, one keyed by the address of the
 * text and one by its content. Both Add overloads also report their seconds to the innermost open
 * scope, which subtracts them from its own time when it ends. Totals merges the tables into one
 * sorted list.
 */
#include "engine/core/frame_profile.hpp"

#include <algorithm>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/core/type_name.hpp"

namespace eng {
namespace {

struct Totals {
    std::unordered_map<const char*, FrameProfile::Entry> byAddress;
    std::unordered_map<std::string, FrameProfile::Entry> byName;
};

Totals& T() {
    static Totals t;
    return t;
}

}  // namespace

void FrameProfile::SetEnabled(bool on) {
    enabled_ = on;
}

void FrameProfile::Add(const char* name, double seconds) {
    FrameProfile::Entry& e = T().byAddress[name];
    e.seconds += seconds;
    ++e.calls;
    // A 5 ms scope with 2 ms charged inside it books 3 ms for itself.
    if (current_) current_->inner_ += seconds;
}

void FrameProfile::Add(const std::string& name, double seconds) {
    FrameProfile::Entry& e = T().byName[name];
    e.seconds += seconds;
    ++e.calls;
    if (current_) current_->inner_ += seconds;
}

const char* FrameProfile::NameOf(const char* what, const std::type_info& type) {
    // Map nodes never move, so the returned pointer stays valid and can serve as an address key
    // for Add.
    static std::map<std::pair<std::type_index, const char*>, std::string> names;
    const auto key = std::make_pair(std::type_index(type), what);
    auto it = names.find(key);
    if (it == names.end())
        it = names.emplace(key, std::string(what) + " " + ShortTypeName(type)).first;
    return it->second.c_str();
}

std::vector<FrameProfile::Entry> FrameProfile::Totals() {
    std::unordered_map<std::string, Entry> merged;
    for (const auto& [address, e] : T().byAddress) {
        // Keyed by content here, so equal texts at different addresses share one row.
        Entry& m = merged[address];
        m.seconds += e.seconds;
        m.calls += e.calls;
    }
    for (const auto& [name, e] : T().byName) {
        Entry& m = merged[name];
        m.seconds += e.seconds;
        m.calls += e.calls;
    }
    std::vector<Entry> out;
    out.reserve(merged.size());
    for (auto& [name, e] : merged)
        out.push_back({name, e.seconds, e.calls});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        // Ties go by name, since the order of an unordered map is unspecified.
        return a.seconds != b.seconds ? a.seconds > b.seconds : a.name < b.name;
    });
    return out;
}

void FrameProfile::Clear() {
    T().byAddress.clear();
    T().byName.clear();
}

}  // namespace eng
