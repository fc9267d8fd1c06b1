#pragma once

#include <string>
#include <vector>

namespace Tolmek::SaveSystem::Json {

struct SaveTypeInfo;
using SaveTypeInfoFn = const SaveTypeInfo& (*)();

// A description of a saved type, the information the schema dump prints as a type tree.
struct SaveTypeInfo {
    enum class Kind {
        Leaf,    // a primitive, an enumeration, a string or an engine value type
        Array,   // a fixed array (uses `element`)
        List,    // a sequence (uses `element`)
        Map,     // a map (uses `key` and `value`)
        Record,  // a record with `fields`
    };
    struct Field {
        std::string name;
        SaveTypeInfoFn type = nullptr;
    };

    std::string name;
    Kind kind = Kind::Leaf;
    bool serializable = true;
    SaveTypeInfoFn element = nullptr;
    SaveTypeInfoFn key = nullptr;
    SaveTypeInfoFn value = nullptr;
    // Record fields, every serialisable one (obsolete ones included), sorted by name.
    std::vector<Field> fields;
};

}  // namespace Tolmek::SaveSystem::Json
