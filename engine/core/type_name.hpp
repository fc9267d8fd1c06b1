#pragma once

#include <string>
#include <typeinfo>

namespace eng {

// A type's own name as written in code ("Tolmek::GameWindow", "std::vector<int>"), for log and
// error texts; never the compiler's encoded name ("N6Tolmek10GameWindowE"). Falls back to the
// encoded name only when it cannot be decoded.
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

// The same name without its namespaces and enclosing classes ("GameWindow"); names inside
// template arguments keep theirs.
std::string ShortTypeName(const std::type_info& type);

}  // namespace eng
