/*
 * Builds the checks that run on saved field values. Each factory returns a lambda that takes the
 * value by reference and ends in one of three ways: an empty optional when the value stands, a
 * message when it was corrected in place, or a SaveJsonException through RefuseValue. The lambdas
 * capture nothing, so a check keeps no state between calls.
 */
#include "game/save/json/modules/module_value_checks.hpp"

#include <cmath>

#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_value.hpp"

namespace Tolmek::SaveSystem::Modules {
namespace {

// NaN and the infinities are spelled out first, so only finite values reach ShortestDoubleText.
std::string ValueText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return Json::ShortestDoubleText(value);
}

std::string NotFinite(double value) {
    return "The value " + ValueText(value) + " is not a finite number.";
}

// One body serves float and double; the value is accepted unchanged or refused.
template <class F>
SaveValueCheck<F> Finite() {
    return [](F& value) -> std::optional<std::string> {
        if (!std::isfinite(value)) RefuseValue(NotFinite(value));
        return std::nullopt;
    };
}

}  // namespace

void RefuseValue(const std::string& message) {
    throw Json::SaveJsonException(message);
}

SaveValueCheck<float> FiniteFloat() {
    return Finite<float>();
}

SaveValueCheck<double> FiniteDouble() {
    return Finite<double>();
}

SaveValueCheck<float> UnitShare() {
    return [](float& value) -> std::optional<std::string> {
        // Must come before the clamp: infinity would otherwise become 1, and NaN fails every range
        // comparison, so std::clamp could not bring it into range.
        if (!std::isfinite(value)) RefuseValue(NotFinite(value));
        if (value >= 0 && value <= 1) return std::nullopt;
        // Kept for the message, because the clamp overwrites the value: 1.5 becomes 1 and -0.25
        // becomes 0.
        const float saved = value;
        value = std::clamp(value, 0.0f, 1.0f);
        return "The value " + ValueText(saved) + " lies outside 0..1; " + ValueText(value) +
               " is used.";
    };
}

SaveValueCheck<int32_t> NotNegative() {
    return [](int32_t& value) -> std::optional<std::string> {
        if (value >= 0) return std::nullopt;
        const int32_t saved = value;
        value = 0;
        return "The value " + std::to_string(saved) + " is below 0; 0 is used.";
    };
}

SaveValueCheck<LevelingData> LevelingRanges() {
    return [](LevelingData& data) -> std::optional<std::string> {
        // Both refusals come before maxExp is touched, so a refused record is left unchanged. A
        // default-built record has level 0 and is refused here.
        if (data.curLevel < 1)
            RefuseValue("curLevel " + std::to_string(data.curLevel) + " is below 1.");
        if (!std::isfinite(data.curExp) || data.curExp < 0)
            RefuseValue("curExp " + ValueText(data.curExp) +
                        " is not a finite number of 0 or more.");
        if (std::isfinite(data.maxExp)) return std::nullopt;
        const float saved = data.maxExp;
        data.maxExp = 0;
        return "maxExp " + ValueText(saved) +
               " is not a finite number; 0 is used and the cost is derived again.";
    };
}

SaveValueCheck<int32_t> KnownLanguage() {
    return [](int32_t& value) -> std::optional<std::string> {
        if (value != kEnglishLanguage && value != kRussianLanguage) {
            RefuseValue("The language code " + std::to_string(value) + " is neither English (" +
                        std::to_string(kEnglishLanguage) + ") nor Russian (" +
                        std::to_string(kRussianLanguage) + ").");
        }
        return std::nullopt;
    };
}

SaveValueCheck<std::vector<ChildLevelingData>> ChildrenCount() {
    return [](std::vector<ChildLevelingData>& children) -> std::optional<std::string> {
        if (children.size() <= kMaxChildren) return std::nullopt;
        // Read before the resize, so that 3 children are reported as 3 while the first 2 remain.
        const size_t saved = children.size();
        children.resize(kMaxChildren);
        return std::to_string(saved) + " children exceed the family's " +
               std::to_string(kMaxChildren) + "; the first " + std::to_string(kMaxChildren) +
               " are kept.";
    };
}

}  // namespace Tolmek::SaveSystem::Modules
