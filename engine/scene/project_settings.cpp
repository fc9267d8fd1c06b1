/*
 * Loads the project file into the layer table and the fixed time step. LoadProjectSettings reads
 * the file and hands each known key to its loader; both loaders report through Problem, which logs
 * and clears the shared ok flag. A refused key does not stop the next one, so good settings still
 * apply when the result is false.
 */
#include "engine/scene/project_settings.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/layers.hpp"
#include "engine/time/time.hpp"

namespace eng {
namespace {

std::string Seconds(double v) {
    char buf[32];
    // %g prints six significant digits, so the float bound 0.1f, widened to double, still reads as
    // 0.1.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void Problem(const std::string& what, bool& ok) {
    Log::Error(std::string(kProjectFile) + ": " + what);
    ok = false;
}

// A layer number as authored: the decimal digits of 0..31.
int LayerIndex(const std::string& key) {
    // Two characters at most keep the sum at 99 or below. "31" gives 3 * 10 + 1 = 31, "07" gives
    // 7, and "32" is refused at the end.
    if (key.empty() || key.size() > 2) return -1;
    int index = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
        index = index * 10 + (c - '0');
    }
    return index <= 31 ? index : -1;
}

void LoadLayers(const Json& layers, bool& ok) {
    if (!layers.is_object()) {
        Problem("'layers' must be an object of layer numbers to names, not " +
                    std::string(layers.type_name()) + "; the built-in layer names are kept",
                ok);
        return;
    }
    for (auto l = layers.begin(); l != layers.end(); ++l) {
        const int index = LayerIndex(l.key());
        if (index < 0 || !l.value().is_string()) {
            Problem("bad layer entry '" + l.key() + "' (a number 0..31 and a name)", ok);
            // Entries already applied stay; only this one is skipped.
            continue;
        }
        Layers::SetName(index, l.value().get<std::string>());
    }
}

void LoadFixedTimestep(const Json& step, bool& ok) {
    // NAN stands for a non-number and fails both comparisons below, so the negated test refuses it
    // along with out-of-range values.
    const double v = step.is_number() ? step.get<double>() : NAN;
    if (!(v >= kMinFixedTimestep && v <= kMaxFixedTimestep)) {
        Problem("'fixedTimestep' " + step.dump() + " is not a number of seconds in " +
                    Seconds(kMinFixedTimestep) + " .. " + Seconds(kMaxFixedTimestep) +
                    "; the fixed step stays " + Seconds(Time::fixedDeltaTime()),
                ok);
        return;
    }
    Time::SetFixedDeltaTime(v);
}

}  // namespace

bool LoadProjectSettings() {
    if (!Content::Exists(kProjectFile)) return true;
    Json project;
    std::string error;
    if (!Content::ReadJson(kProjectFile, project, error)) {
        Log::Error(error);
        return false;
    }
    bool ok = true;
    if (!project.is_object()) {
        Problem("the project file must be one JSON object", ok);
        return ok;
    }
    if (auto it = project.find("layers"); it != project.end()) LoadLayers(*it, ok);
    if (auto it = project.find("fixedTimestep"); it != project.end()) LoadFixedTimestep(*it, ok);
    return ok;
}

}  // namespace eng
