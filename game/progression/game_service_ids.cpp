/*
 * Reads one section of a JSON content file into a map; problems are logged instead of returned, so
 * a caller sees a failed read as an empty map.
 */
#include "game/progression/game_service_ids.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/content.hpp"

namespace GameServiceIds {

std::map<std::string, std::string> Read(const char* section, const char* owner) {
    std::map<std::string, std::string> ids;
    const std::string prefix = std::string(owner) + ": " + kFile;
    eng::Json doc;
    std::string err;
    if (!eng::Content::ReadJson(kFile, doc, err)) {
        eng::Log::Error(prefix + ": " + err);
        return ids;
    }
    const auto rows = doc.find(section);
    if (rows == doc.end() || !rows->is_object()) {
        eng::Log::Error(prefix + " holds no \"" + section + "\" object.");
        return ids;
    }
    for (const auto& [name, id] : rows->items()) {
        // Rows are judged one at a time: a number or an empty text costs that name its entry, and
        // the loop goes on.
        if (id.is_string() && !id.get<std::string>().empty())
            ids[name] = id.get<std::string>();
        else
            eng::Log::Error(prefix + ": the identifier of '" + name + "' is not a text; skipped.");
    }
    return ids;
}

}  // namespace GameServiceIds
