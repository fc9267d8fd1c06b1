#pragma once

#include <string>

#include "engine/scene/field_traits.hpp"
#include "game/foundation/locale_string.hpp"

// One hint card: one or two pictures and a text. Authored as {"sprite1", "sprite2", "info"}.
struct InfoUnitChain {
    std::string sprite1;
    std::string sprite2;
    Tolmek::LocaleString info;
};

void from_json(const eng::Json& j, InfoUnitChain& r);
void to_json(eng::Json& j, const InfoUnitChain& r);
