#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/save/json/modules/saved_records.hpp"
#include "game/save/json/save_module_schema.hpp"

// The range checks of saved fields whose values a game cannot hold: each refuses (throws
// SaveJsonException) or corrects a value as it is read and before it is written, with a message
// that names the value.
namespace Tolmek::SaveSystem::Modules {

using Json::SaveValueCheck;

// The most children the family can have: a second child is born only while one exists.
inline constexpr size_t kMaxChildren = 2;

// The language codes the settings offer: English and Russian.
inline constexpr int32_t kEnglishLanguage = 10;
inline constexpr int32_t kRussianLanguage = 30;

// Refuses NaN and the infinities.
SaveValueCheck<float> FiniteFloat();
SaveValueCheck<double> FiniteDouble();
// Refuses NaN and the infinities; clamps the rest into 0..1.
SaveValueCheck<float> UnitShare();
// Clamps a negative value to 0.
SaveValueCheck<int32_t> NotNegative();
// Refuses a level below 1 and an experience that is not a finite number of 0 or more; a cost
// that is not finite becomes 0, so that it is derived again from the level table.
SaveValueCheck<LevelingData> LevelingRanges();
SaveValueCheck<int32_t> KnownLanguage();
// Keeps the first kMaxChildren children, in birth order.
SaveValueCheck<std::vector<ChildLevelingData>> ChildrenCount();

[[noreturn]] void RefuseValue(const std::string& message);

// Refuses a value that is not one of the enumeration's members.
template <class E>
SaveValueCheck<E> KnownMember() {
    return [](E& value) -> std::optional<std::string> {
        const auto& members = Json::SaveEnumNames<E>::members;
        if (std::none_of(members.begin(), members.end(),
                         [value](const auto& member) { return member.first == value; })) {
            RefuseValue("The value " + std::to_string(static_cast<int64_t>(value)) +
                        " is not a member of " + std::string(Json::SaveEnumNames<E>::typeName) +
                        ".");
        }
        return std::nullopt;
    };
}

}  // namespace Tolmek::SaveSystem::Modules
