/*
 * Turns the type table filled by the header's builders into lookups and Markdown, and holds the
 * number and colour checks that field reads rely on. Refusals and the documentation format ranges
 * through the same helper, so a limit reads the same in an error as in the table. The table is one
 * process-wide map, which lists types in name order.
 */
#include "engine/scene/component_registry.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace eng {
namespace {
// A limit or a refused value as authored: whole numbers without a fraction.
std::string Number(double v) {
    char buf[32];
    // Plain %g would print 1000000 as 1e+06, so whole values below 1e15 print in full. Infinite
    // limits take the other branch and print as inf.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

std::string FieldLimits::Describe() const {
    return Number(min) + " .. " + Number(max);
}

bool detail::WithinLimits(double v, const FieldLimits& limits, std::string& err) {
    // NaN fails both comparisons, so it is refused even when the limits are infinite.
    if (v >= limits.min && v <= limits.max) return true;
    err = Number(v) + " is outside " + limits.Describe();
    return false;
}

bool FieldTraits<Color>::Read(const Json& j, Color& o, std::string& err) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            try {
                unsigned long v = std::stoul(s.substr(1), nullptr, 16);
                // Six digits gain an opaque alpha byte, so both forms unpack alike: #FF8000
                // becomes 0xFF8000FF, giving red 1, green 128/255, blue 0, alpha 1.
                if (s.size() == 7) v = (v << 8) | 0xFF;
                o = {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f,
                     ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
                return true;
            } catch (...) {
            }
        }
        err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
        return false;
    }
    // Alpha starts at 1 because a three-number array fills only the first three slots.
    float f[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (!detail::ReadFloats(j, f, 3, err)) return false;
    } else if (!detail::ReadFloats(j, f, 4, err)) {
        err = "expected a colour [r, g, b] or [r, g, b, a]";
        return false;
    }
    o = {f[0], f[1], f[2], f[3]};
    return true;
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

const ComponentTypeInfo* ComponentRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    // Points into a map node, so registering other types leaves it valid; registering the same
    // name again rewrites the entry in place.
    return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> v;
    for (auto& [n, _] : types_)
        v.push_back(n);
    return v;
}

std::string ComponentRegistry::Describe() const {
    std::ostringstream o;
    for (auto& [name, info] : types_) {
        o << "## " << name << "\n\n";
        if (info.fields.empty()) {
            o << "No authored fields.\n\n";
            continue;
        }
        o << "| field | type | default | range |\n|---|---|---|---|\n";
        for (auto& f : info.fields)
            o << "| " << f.name << " | " << f.typeName << " | `" << f.defaultValue.dump() << "` | "
              << (f.limits ? f.limits->Describe() : "") << " |\n";
        o << "\n";
    }
    return o.str();
}

}  // namespace eng
