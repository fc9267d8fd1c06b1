/*
 * Substitutes named values into a text one pair after another, so a later pair also replaces
 * placeholders that an earlier value brought in.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

namespace eng::nav {

// Fills "{key}" placeholders of a log text.
inline std::string Format(std::string text,
                          std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [key, value] : values) {
        const std::string k = std::string("{") + key + "}";
        // Searching on from behind the inserted value keeps a value that contains its own
        // placeholder from looping forever.
        for (auto at = text.find(k); at != std::string::npos; at = text.find(k, at + value.size()))
            text.replace(at, k.size(), value);
    }
    return text;
}

}  // namespace eng::nav
