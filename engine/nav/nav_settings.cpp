/*
 * Holds the process-wide agent types and area table in one lazily created State, which the static
 * methods read and change. Load checks JSON entries one by one, logs the faulty ones and applies
 * the rest; SetSettings runs the same ValidSettings check for changes made in code. Edits to agent
 * types raise changed(), which NavSystem answers by marking its surface meshes dirty. Nothing here
 * takes a lock, so callers must not change the settings while another thread uses them.
 */
#include "engine/nav/nav_settings.hpp"

#include <array>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/nav/nav_text.hpp"
#include "engine/scene/content.hpp"

namespace eng {

namespace {

// The texts that end in a colon get the reason appended after their placeholders are filled.
constexpr const char* kBadAgentType = "Navigation settings '{file}': agent type {index} skipped: ";
constexpr const char* kBadArea = "Navigation settings '{file}': area {index} skipped: ";
constexpr const char* kBadSettingsValue = "Navigation agent type '{name}' has invalid values";
constexpr const char* kUnreadableFile = "Navigation settings '{file}' could not be read: ";

struct Area {
    std::string name;
    float cost = 1.0f;
};

// The areas are a fixed array indexed by area number, so an index must be checked against
// kMaxAreas before it is used here.
struct State {
    std::vector<NavMeshBuildSettings> agentTypes;
    std::array<Area, nav::kMaxAreas> areas;
};

// Declared ahead because Defaults() calls it before its definition.
std::vector<NavMeshBuildSettings> DefaultAgentTypes();

// Areas not set here keep an empty name and cost 1.
State Defaults() {
    State st;
    st.agentTypes = DefaultAgentTypes();
    st.areas[nav::kWalkableArea] = {"Walkable", 1.0f};
    st.areas[nav::kNotWalkableArea] = {"Not Walkable", 1.0f};
    st.areas[nav::kJumpArea] = {"Jump", 2.0f};
    return st;
}

// The function-local static is built on first use, so the settings can be read during another
// file's static initialization.
State& S() {
    static State s = Defaults();
    return s;
}

std::string Fill(const std::string& text, const std::string& key, const std::string& value) {
    // Strips the braces from the key, so "{file}" becomes "file", the form nav::Format takes. The
    // temporary behind c_str() lives until the end of the full expression, which covers the call.
    return nav::Format(text, {{key.substr(1, key.size() - 2).c_str(), value}});
}

std::vector<NavMeshBuildSettings> DefaultAgentTypes() {
    NavMeshBuildSettings humanoid;
    humanoid.agentTypeID = 0;
    humanoid.name = NavSettings::kHumanoid;
    humanoid.agentRadius = 0.5f;
    humanoid.agentHeight = 2.0f;
    humanoid.agentClimb = 0.4f;
    humanoid.agentSlope = 45.0f;
    // Starts as a copy of humanoid, so the slope of 45 and any field not set below carry over.
    NavMeshBuildSettings small = humanoid;
    small.agentTypeID = 1;
    small.name = NavSettings::kSmallAgent;
    small.agentRadius = 0.2f;
    small.agentHeight = 0.5f;
    small.agentClimb = 0.15f;
    NavMeshBuildSettings big = humanoid;
    big.agentTypeID = 2;
    big.name = NavSettings::kBigAgent;
    big.agentRadius = 1.0f;
    big.agentHeight = 2.5f;
    big.agentClimb = 0.5f;
    return {humanoid, small, big};
}

// Radius and height must be above zero, while climb, voxel size, tile size and region area may be
// zero. Negative ids are refused because -1 stands for "no such agent type" in the lookups. The
// isfinite tests keep out NaN and infinity.
bool ValidSettings(const NavMeshBuildSettings& s) {
    auto finitePos = [](float v) { return std::isfinite(v) && v > 0.0f; };
    return s.agentTypeID >= 0 && finitePos(s.agentRadius) && finitePos(s.agentHeight) &&
           std::isfinite(s.agentClimb) && s.agentClimb >= 0.0f && std::isfinite(s.agentSlope) &&
           s.agentSlope >= 0.0f && s.agentSlope <= 90.0f && std::isfinite(s.voxelSize) &&
           s.voxelSize >= 0.0f && s.tileSize >= 0 && std::isfinite(s.minRegionArea) &&
           s.minRegionArea >= 0.0f;
}

// A missing key counts as success and leaves `out` at its present value, so optional fields keep
// the defaults of NavMeshBuildSettings.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, std::string& err) {
    if (!j.contains(key)) return true;
    // The comma expression stores the message first and then returns false.
    if (!j[key].is_number()) return err = std::string("'") + key + "' must be a number", false;
    out = j[key].get<float>();
    return true;
}

// Fills `s` field by field, so after a failure it may be half written and the caller must discard
// it. Id and name are required, the numbers are optional.
bool ReadAgentType(const nlohmann::json& j, NavMeshBuildSettings& s, std::string& err) {
    if (!j.is_object()) return err = "expected an object", false;
    if (!j.contains("id") || !j["id"].is_number_integer())
        return err = "'id' must be an integer", false;
    if (!j.contains("name") || !j["name"].is_string())
        return err = "'name' must be a string", false;
    s.agentTypeID = j["id"].get<int>();
    s.name = j["name"].get<std::string>();
    float tile = 0.0f;
    if (!ReadNumber(j, "radius", s.agentRadius, err) ||
        !ReadNumber(j, "height", s.agentHeight, err) ||
        !ReadNumber(j, "climb", s.agentClimb, err) || !ReadNumber(j, "slope", s.agentSlope, err) ||
        !ReadNumber(j, "voxelSize", s.voxelSize, err) || !ReadNumber(j, "tileSize", tile, err) ||
        !ReadNumber(j, "minRegionArea", s.minRegionArea, err))
        return false;
    // The tile size is read as a float and loses its fraction here: 64.9 becomes 64. The range
    // check has to follow, since it tests the converted value.
    s.tileSize = static_cast<int>(tile);
    if (!ValidSettings(s)) return err = "values out of range", false;
    return true;
}

}  // namespace

void NavSettings::ResetToDefaults() {
    S() = Defaults();
    changed().Emit();
}

// A document that is not an object changes nothing and raises no signal. Otherwise the agent type
// list is replaced as a whole, while area entries are merged into the present table.
bool NavSettings::Load(const nlohmann::json& doc, const std::string& file) {
    bool ok = true;
    if (!doc.is_object()) {
        Log::Error(Fill(kUnreadableFile, "{file}", file) + "expected an object");
        return false;
    }
    if (doc.contains("agentTypes")) {
        const auto& list = doc["agentTypes"];
        // Collected in a local list, so the live one stays untouched until the whole array has
        // been read.
        std::vector<NavMeshBuildSettings> types;
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            NavMeshBuildSettings st;
            std::string err;
            if (!ReadAgentType(list[i], st, err)) {
                Log::Error(Fill(Fill(kBadAgentType, "{file}", file), "{index}", std::to_string(i)) +
                           err);
                ok = false;
                continue;
            }
            // For a repeated id the later entry wins and takes its place at the end of the list.
            std::erase_if(types, [&](const auto& t) { return t.agentTypeID == st.agentTypeID; });
            types.push_back(st);
        }
        if (!list.is_array()) {
            Log::Error(Fill(kUnreadableFile, "{file}", file) + "'agentTypes' must be a list");
            ok = false;
        } else {
            // Reached even when entries were skipped: a list with no valid entry leaves no agent
            // types at all.
            S().agentTypes = std::move(types);
        }
    }
    if (doc.contains("areas")) {
        const auto& list = doc["areas"];
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            const auto& a = list[i];
            std::string err;
            // The type test comes before get<int>(), and the range test keeps the later array
            // access in bounds.
            if (!a.is_object() || !a.contains("index") || !a["index"].is_number_integer() ||
                a["index"].get<int>() < 0 || a["index"].get<int>() >= nav::kMaxAreas)
                err = "'index' must be an integer from 0 to 15";
            else if (a.contains("cost") &&
                     (!a["cost"].is_number() || !(a["cost"].get<float>() >= 1.0f)))
                err = "'cost' must be a number of at least 1";
            else if (a.contains("name") && !a["name"].is_string())
                err = "'name' must be a string";
            if (!err.empty()) {
                Log::Error(Fill(Fill(kBadArea, "{file}", file), "{index}", std::to_string(i)) +
                           err);
                ok = false;
                continue;
            }
            int idx = a["index"].get<int>();
            // Name and cost are applied separately, so an entry with just a cost keeps the area's
            // name.
            if (a.contains("name"))
                S().areas[static_cast<size_t>(idx)].name = a["name"].get<std::string>();
            if (a.contains("cost"))
                S().areas[static_cast<size_t>(idx)].cost = a["cost"].get<float>();
        }
    }
    // Raised even if some entries were faulty, because the valid ones have already been applied.
    changed().Emit();
    return ok;
}

void NavSettings::LoadFromContent() {
    // A missing file is not an error; the current settings stay.
    if (!Content::Exists(kContentFile)) return;
    nlohmann::json doc;
    std::string err;
    if (!Content::ReadJson(kContentFile, doc, err)) {
        Log::Error(Fill(kUnreadableFile, "{file}", kContentFile) + err);
        return;
    }
    Load(doc, kContentFile);
}

int NavSettings::GetSettingsCount() {
    return static_cast<int>(S().agentTypes.size());
}

NavMeshBuildSettings NavSettings::GetSettingsByIndex(int index) {
    const auto& v = S().agentTypes;
    if (index < 0 || index >= static_cast<int>(v.size())) return NavMeshBuildSettings{};
    return v[static_cast<size_t>(index)];
}

// The pointer refers into the live vector, so Load, SetSettings, RemoveSettings or ResetToDefaults
// may invalidate it. Use it at once or take a copy through GetSettingsByID.
const NavMeshBuildSettings* NavSettings::FindSettings(int agentTypeID) {
    for (const auto& s : S().agentTypes)
        if (s.agentTypeID == agentTypeID) return &s;
    return nullptr;
}

NavMeshBuildSettings NavSettings::GetSettingsByID(int agentTypeID) {
    const auto* s = FindSettings(agentTypeID);
    return s ? *s : NavMeshBuildSettings{};
}

std::string NavSettings::GetSettingsNameFromID(int agentTypeID) {
    const auto* s = FindSettings(agentTypeID);
    return s ? s->name : std::string();
}

int NavSettings::GetAgentTypeIDByName(const std::string& name) {
    for (const auto& s : S().agentTypes)
        if (s.name == name) return s.agentTypeID;
    return -1;
}

bool NavSettings::SetSettings(const NavMeshBuildSettings& settings) {
    if (!ValidSettings(settings)) {
        Log::Error(Fill(kBadSettingsValue, "{name}", settings.name));
        return false;
    }
    auto& v = S().agentTypes;
    bool replaced = false;
    // Replacing in place keeps the entry's index for GetSettingsByIndex; a new id goes to the end.
    for (auto& s : v)
        if (s.agentTypeID == settings.agentTypeID) s = settings, replaced = true;
    if (!replaced) v.push_back(settings);
    changed().Emit();
    return true;
}

// The signal goes out even if no entry matched. For a removed type, the next NavSystem rebuild
// finds no settings and drops the mesh it built from surfaces.
void NavSettings::RemoveSettings(int agentTypeID) {
    std::erase_if(S().agentTypes, [&](const auto& s) { return s.agentTypeID == agentTypeID; });
    changed().Emit();
}

int NavSettings::GetAreaFromName(const std::string& name) {
    // An empty name is refused because it would otherwise match the first unnamed area.
    for (int i = 0; i < nav::kMaxAreas; ++i)
        if (!name.empty() && S().areas[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

std::string NavSettings::GetAreaName(int area) {
    if (area < 0 || area >= nav::kMaxAreas) return {};
    return S().areas[static_cast<size_t>(area)].name;
}

float NavSettings::GetAreaCost(int area) {
    if (area < 0 || area >= nav::kMaxAreas) return 1.0f;
    return S().areas[static_cast<size_t>(area)].cost;
}

void NavSettings::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= nav::kMaxAreas) return;
    // A cost of 0.25 becomes 1, 3.5 stays, and NaN or infinity becomes 1. The finite test comes
    // first because std::max would let infinity through.
    S().areas[static_cast<size_t>(area)].cost = std::isfinite(cost) ? std::max(1.0f, cost) : 1.0f;
}

void NavSettings::SetAreaName(int area, const std::string& name) {
    if (area < 0 || area >= nav::kMaxAreas) return;
    S().areas[static_cast<size_t>(area)].name = name;
}

// The function-local static lets NavSystem connect regardless of the order in which files are
// initialized.
Signal<>& NavSettings::changed() {
    static Signal<> s;
    return s;
}

}  // namespace eng
