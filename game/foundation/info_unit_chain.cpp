/*
 * Converts hint cards from and to JSON through the library's from_json and to_json hooks. A
 * missing sprite key gives an empty string, while a missing info key leaves the text already in r.
 */
#include "game/foundation/info_unit_chain.hpp"

void from_json(const eng::Json& j, InfoUnitChain& r) {
    r.sprite1 = j.value("sprite1", std::string());
    r.sprite2 = j.value("sprite2", std::string());
    std::string err;
    if (j.contains("info")) eng::FieldTraits<Tolmek::LocaleString>::Read(j["info"], r.info, err);
}

void to_json(eng::Json& j, const InfoUnitChain& r) {
    j = eng::Json{{"sprite1", r.sprite1},
                  {"sprite2", r.sprite2},
                  {"info", eng::FieldTraits<Tolmek::LocaleString>::Write(r.info)}};
}
