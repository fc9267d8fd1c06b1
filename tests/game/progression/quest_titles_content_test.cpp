#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/scene/field_traits.hpp"
#include "game/foundation/locale.hpp"

namespace {

using eng::Json;

// Every title key of the authored quests and chains, with the object that names it.
void CollectTitleKeys(const Json& node, const std::string& owner,
                      std::set<std::pair<std::string, std::string>>& keys) {
    if (node.is_object()) {
        const std::string name = node.contains("name") && node["name"].is_string()
                                     ? node["name"].get<std::string>()
                                     : owner;
        for (const char* field : {"questName", "qcName"})
            if (node.contains(field) && node[field].is_string())
                keys.insert({node[field].get<std::string>(), name});
        for (const auto& [key, child] : node.items())
            CollectTitleKeys(child, name, keys);
    } else if (node.is_array()) {
        for (const Json& child : node)
            CollectTitleKeys(child, owner, keys);
    }
}

// A quest whose title key is not in the text table would show its internal identifier.
TEST(QuestTitlesContentTest, EveryAuthoredQuestAndChainTitleIsATextOfTheTable) {
    std::ifstream in(std::string(BRAMBLETON_SOURCE_DIR) + "/content/prefabs/Quests.json");
    ASSERT_TRUE(in);
    const Json doc = Json::parse(in);
    std::set<std::pair<std::string, std::string>> keys;
    CollectTitleKeys(doc, "Quests.json", keys);
    EXPECT_GT(keys.size(), 40u);
    for (const auto& [key, owner] : keys)
        EXPECT_NE(Tolmek::Locale::Find(key), nullptr) << owner << " is titled '" << key << "'";
}

}  // namespace
