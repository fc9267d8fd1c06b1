/*
 * Converts program values to and from the JSON of a save, with one SaveValueTraits specialisation
 * per kind of type. The free functions pick the specialisation at compile time, and optionals,
 * lists and maps call the traits of their element type in turn, so nested types are handled by
 * recursion. Writing has two routes, a JSON tree through Write and direct text through WriteText,
 * and a change to one needs the same change in the other. Lists and maps implement Read as
 * Populate on an empty container, while scalars implement Populate as an assignment from Read.
 */
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/save/json/save_json_value.hpp"
#include "game/save/json/save_json_writer.hpp"
#include "game/save/json/save_type_info.hpp"

namespace Tolmek::SaveSystem::Json {

// How one program type becomes a JSON value and back. Every specialisation offers:
//   TypeInfo()                    the type's description (name, kind, parts)
//   Write(value, settings)        the JSON value
//   WriteText(writer, value, s)   the same value as text (optional: without it the JSON value is
//                                 written)
//   Read(json, settings)          a new value; throws SaveJsonException when it cannot convert
//   Populate(json, existing, s)   reads into an existing value (lists append, records merge)
//   IsDefault(value)              the value equals the default of its type (0, false, none)
//   Describe(value)               a short text for the schema dump
//   kNullable                     JSON null is a valid value of the type
template <class T>
struct SaveValueTraits;

// Member names of an enumeration, for maps keyed by it and for descriptions. Specialise with
//   static constexpr std::string_view typeName = "ExploreAreaId";
//   static constexpr std::array<std::pair<E, std::string_view>, N> members = {...};
template <class E>
struct SaveEnumNames;

// An enumeration without a SaveEnumNames specialisation fails this test and still compiles: its
// map keys and descriptions then use numbers instead of names.
template <class E>
concept NamedSaveEnum = std::is_enum_v<E> && requires {
    SaveEnumNames<E>::typeName;
    SaveEnumNames<E>::members;
};

template <class T>
concept SaveValue = requires {
    SaveValueTraits<T>::TypeInfo();
};

template <class T>
JsonValue WriteSaveValue(const T& value, const SaveJsonSettings& settings) {
    return SaveValueTraits<T>::Write(value, settings);
}
// Detects whether a specialisation offers the optional WriteText; a signature that does not accept
// these arguments silently selects the slower route through a JSON value in WriteSaveText.
template <class T>
concept TextWrittenSaveValue = requires(SaveJsonWriter& writer, const T& value,
                                        const SaveJsonSettings& settings) {
    SaveValueTraits<T>::WriteText(writer, value, settings);
};
// Writes the value's text: the same bytes as writing WriteSaveValue's JSON value.
template <class T>
void WriteSaveText(SaveJsonWriter& writer, const T& value, const SaveJsonSettings& settings) {
    if constexpr (TextWrittenSaveValue<T>) {
        SaveValueTraits<T>::WriteText(writer, value, settings);
    } else {
        writer.Value(SaveValueTraits<T>::Write(value, settings));
    }
}
template <class T>
T ReadSaveValue(const JsonValue& json, const SaveJsonSettings& settings) {
    return SaveValueTraits<T>::Read(json, settings);
}
template <class T>
bool IsDefaultSaveValue(const T& value) {
    return SaveValueTraits<T>::IsDefault(value);
}
template <class T>
std::string SaveTypeName() {
    return SaveValueTraits<T>::TypeInfo().name;
}

namespace detail {

const SaveTypeInfo& MakeLeafInfo(std::string name);  // interned per name

// Shared base of the scalar specialisations. A scalar has no parts to merge, so populating
// replaces the old value, and if Read throws, the assignment never happens and the old value
// remains.
template <class T>
struct ScalarTraits {
    static constexpr bool kNullable = false;
    static void Populate(const JsonValue& json, T& existing, const SaveJsonSettings& settings) {
        existing = SaveValueTraits<T>::Read(json, settings);
    }
};

// Chosen by size and signedness rather than by the C++ type, so two distinct 8-byte signed types
// share the name System.Int64 and therefore one interned description.
template <class I>
constexpr std::string_view IntegerTypeName() {
    if constexpr (std::is_signed_v<I>) {
        if constexpr (sizeof(I) == 1) return "System.SByte";
        if constexpr (sizeof(I) == 2) return "System.Int16";
        if constexpr (sizeof(I) == 4) return "System.Int32";
        if constexpr (sizeof(I) == 8) return "System.Int64";
    } else {
        if constexpr (sizeof(I) == 1) return "System.Byte";
        if constexpr (sizeof(I) == 2) return "System.UInt16";
        if constexpr (sizeof(I) == 4) return "System.UInt32";
        if constexpr (sizeof(I) == 8) return "System.UInt64";
    }
}

// Hands the limits of the target type to the conversion, for example -128 to 127 for int8_t or a
// maximum of 255 for uint8_t, together with the type name used in its errors.
template <class I>
I ReadInteger(const JsonValue& json, std::string_view typeName) {
    if constexpr (std::is_signed_v<I>) {
        return static_cast<I>(JsonToInteger(json, std::numeric_limits<I>::min(),
                                            std::numeric_limits<I>::max(), typeName));
    } else {
        return static_cast<I>(JsonToUnsigned(json, std::numeric_limits<I>::max(), typeName));
    }
}

template <class E>
std::optional<std::string_view> EnumMemberName(E value) {
    if constexpr (NamedSaveEnum<E>) {
        // The first match in table order wins, so when two members share a value, the one listed
        // first supplies the name that gets written.
        for (const auto& [member, name] : SaveEnumNames<E>::members) {
            if (member == value) return name;
        }
    }
    return std::nullopt;
}

template <class E>
std::string EnumText(E value) {
    if (auto name = EnumMemberName(value)) return std::string(*name);
    // Keeps a value without a name writable: an unnamed 7 becomes the text "7", which
    // ParseEnumText turns back into 7.
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// A member name, or the number of an undefined value written as text.
template <class E>
E ParseEnumText(std::string_view text) {
    // Names are tried before numbers, and the comparison is exact, including upper and lower case.
    if constexpr (NamedSaveEnum<E>) {
        for (const auto& [member, name] : SaveEnumNames<E>::members) {
            if (name == text) return member;
        }
    }
    std::underlying_type_t<E> number{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fill the whole text and fit the underlying type: "12x" stops before the end,
    // "300" overflows an 8-bit type, and both are refused, as are empty text, a leading space and
    // a plus sign.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()) {
        ThrowConversionError(JsonValue(std::string(text)), SaveTypeName<E>());
    }
    return static_cast<E>(number);
}

// Must stay the inverse of ParseMapKey, or saved maps could not be read back. Non-enumeration keys
// pass through unchanged, which requires a key type convertible to std::string.
template <class K>
std::string MapKeyText(const K& key) {
    if constexpr (std::is_enum_v<K>) {
        return EnumText(key);
    } else {
        return key;
    }
}

template <class K>
K ParseMapKey(const std::string& text) {
    if constexpr (std::is_enum_v<K>) {
        return ParseEnumText<K>(text);
    } else {
        return text;
    }
}

// Reads an element of a list or map, where JSON null is only valid for nullable types.
template <class T>
T ReadElement(const JsonValue& json, const SaveJsonSettings& settings) {
    // Tested before Read is called, so the refusal does not depend on how the element type treats
    // null, and the error names the element type instead of the container.
    if (json.is_null() && !SaveValueTraits<T>::kNullable) {
        ThrowConversionError(json, SaveTypeName<T>());
    }
    return SaveValueTraits<T>::Read(json, settings);
}

}  // namespace detail

template <>
struct SaveValueTraits<bool> : detail::ScalarTraits<bool> {
    static const SaveTypeInfo& TypeInfo() { return detail::MakeLeafInfo("System.Boolean"); }
    static JsonValue Write(bool value, const SaveJsonSettings&) { return value; }
    static void WriteText(SaveJsonWriter& writer, bool value, const SaveJsonSettings&) {
        writer.Bool(value);
    }
    static bool Read(const JsonValue& json, const SaveJsonSettings&) { return JsonToBool(json); }
    static bool IsDefault(bool value) { return !value; }
    static std::string Describe(bool value) { return value ? "True" : "False"; }
};

// bool has its own specialisation and char is excluded, while signed char and unsigned char are
// accepted and saved as 8-bit numbers.
template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool> &&
         !std::is_same_v<I, char>) struct SaveValueTraits<I> : detail::ScalarTraits<I> {
    static const SaveTypeInfo& TypeInfo() {
        return detail::MakeLeafInfo(std::string(detail::IntegerTypeName<I>()));
    }
    static JsonValue Write(I value, const SaveJsonSettings&) { return value; }
    static void WriteText(SaveJsonWriter& writer, I value, const SaveJsonSettings&) {
        if constexpr (std::is_signed_v<I>) {
            writer.Integer(value);
        } else {
            writer.Unsigned(value);
        }
    }
    static I Read(const JsonValue& json, const SaveJsonSettings&) {
        return detail::ReadInteger<I>(json, detail::IntegerTypeName<I>());
    }
    // A record leaves out a member that is 0, and reading the record sets the absent member to 0
    // again, so nothing is lost.
    static bool IsDefault(I value) { return value == 0; }
    static std::string Describe(I value) { return std::to_string(value); }
};

template <>
struct SaveValueTraits<float> : detail::ScalarTraits<float> {
    static const SaveTypeInfo& TypeInfo() { return detail::MakeLeafInfo("System.Single"); }
    static JsonValue Write(float value, const SaveJsonSettings&) { return FloatToJson(value); }
    static void WriteText(SaveJsonWriter& writer, float value, const SaveJsonSettings&) {
        writer.Float(value);
    }
    static float Read(const JsonValue& json, const SaveJsonSettings&) { return JsonToFloat(json); }
    // Negative zero compares equal to zero, so a record omits it and it comes back as positive
    // zero. NaN compares unequal to everything and is not treated as default.
    static bool IsDefault(float value) { return value == 0.0f; }
    static std::string Describe(float value) { return ShortestFloatText(value); }
};

template <>
struct SaveValueTraits<double> : detail::ScalarTraits<double> {
    static const SaveTypeInfo& TypeInfo() { return detail::MakeLeafInfo("System.Double"); }
    static JsonValue Write(double value, const SaveJsonSettings&) { return DoubleToJson(value); }
    static void WriteText(SaveJsonWriter& writer, double value, const SaveJsonSettings&) {
        writer.Double(value);
    }
    static double Read(const JsonValue& json, const SaveJsonSettings&) {
        return JsonToDouble(json);
    }
    static bool IsDefault(double value) { return value == 0.0; }
    static std::string Describe(double value) { return ShortestDoubleText(value); }
};

// A string that always has a value; std::optional<std::string> is the form that may be none.
template <>
struct SaveValueTraits<std::string> : detail::ScalarTraits<std::string> {
    static const SaveTypeInfo& TypeInfo() { return detail::MakeLeafInfo("System.String"); }
    static JsonValue Write(const std::string& value, const SaveJsonSettings&) {
        RequireValidUtf8(value);
        return value;
    }
    static void WriteText(SaveJsonWriter& writer, const std::string& value,
                          const SaveJsonSettings&) {
        // Runs before the writer receives anything, and matches the check in Write, so both routes
        // apply the same rule to a string.
        RequireValidUtf8(value);
        writer.String(value);
    }
    static std::string Read(const JsonValue& json, const SaveJsonSettings&) {
        return JsonToString(json);
    }
    // An empty string still counts as a value, so a record writes it out instead of leaving the
    // member out.
    static bool IsDefault(const std::string&) { return false; }
    static std::string Describe(const std::string& value) { return "\"" + value + "\""; }
};

template <class E>
requires std::is_enum_v<E>
struct SaveValueTraits<E> : detail::ScalarTraits<E> {
    using Underlying = std::underlying_type_t<E>;
    static const SaveTypeInfo& TypeInfo() {
        if constexpr (NamedSaveEnum<E>) {
            return detail::MakeLeafInfo(std::string(SaveEnumNames<E>::typeName));
        } else {
            // Enumerations without a name table all share this one description, so they cannot be
            // told apart by type name.
            return detail::MakeLeafInfo("System.Enum");
        }
    }
    static JsonValue Write(E value, const SaveJsonSettings&) {
        // Values are saved as numbers, unlike map keys, which use member names. Renaming a member
        // leaves saved values readable but changes the key text, while renumbering it does the
        // opposite.
        return static_cast<Underlying>(value);
    }
    static void WriteText(SaveJsonWriter& writer, E value, const SaveJsonSettings& settings) {
        SaveValueTraits<Underlying>::WriteText(writer, static_cast<Underlying>(value), settings);
    }
    static E Read(const JsonValue& json, const SaveJsonSettings&) {
        // The number is checked against the range of the underlying type, not against the member
        // table, so a value without a name is accepted and kept.
        return static_cast<E>(detail::ReadInteger<Underlying>(json, TypeInfo().name));
    }
    // Zero is the default even when no member has that value, which matches the value-initialised
    // member a record assigns when the key is absent.
    static bool IsDefault(E value) { return static_cast<Underlying>(value) == 0; }
    static std::string Describe(E value) { return detail::EnumText(value); }
};

template <class T>
struct SaveValueTraits<std::optional<T>> {
    static constexpr bool kNullable = true;
    // Shares the description of the wrapped type, so an optional int32_t also appears as
    // System.Int32; whether null is allowed is told by kNullable alone.
    static const SaveTypeInfo& TypeInfo() { return SaveValueTraits<T>::TypeInfo(); }
    static JsonValue Write(const std::optional<T>& value, const SaveJsonSettings& settings) {
        if (!value) return nullptr;
        return SaveValueTraits<T>::Write(*value, settings);
    }
    static void WriteText(SaveJsonWriter& writer, const std::optional<T>& value,
                          const SaveJsonSettings& settings) {
        if (value) {
            // Goes through WriteSaveText instead of the wrapped type's WriteText, because that
            // type may not offer one.
            WriteSaveText<T>(writer, *value, settings);
        } else {
            writer.Null();
        }
    }
    static std::optional<T> Read(const JsonValue& json, const SaveJsonSettings& settings) {
        if (json.is_null()) return std::nullopt;
        return SaveValueTraits<T>::Read(json, settings);
    }
    static void Populate(const JsonValue& json, std::optional<T>& existing,
                         const SaveJsonSettings& settings) {
        // Null leaves the existing value alone here, whereas Read turns null into none. Populating
        // therefore cannot clear an optional.
        if (json.is_null()) return;
        // The nested Populate needs an object to fill. If it throws afterwards, the optional stays
        // engaged with the newly made value instead of returning to none.
        if (!existing) existing.emplace();
        SaveValueTraits<T>::Populate(json, *existing, settings);
    }
    // Only none is default: an optional holding 0 is written as 0, which keeps it distinct from an
    // optional without a value.
    static bool IsDefault(const std::optional<T>& value) { return !value.has_value(); }
    static std::string Describe(const std::optional<T>& value) {
        return value ? SaveValueTraits<T>::Describe(*value) : "null";
    }
};

template <class T, class A>
struct SaveValueTraits<std::vector<T, A>> {
    using List = std::vector<T, A>;
    static constexpr bool kNullable = false;
    static const SaveTypeInfo& TypeInfo() {
        static const SaveTypeInfo info = [] {
            SaveTypeInfo i;
            i.name = "System.Collections.Generic.List<" + SaveTypeName<T>() + ">";
            i.kind = SaveTypeInfo::Kind::List;
            // Stores the function and not its result. Records do the same for their fields, so a
            // record holding a list of itself can be described without endless recursion during
            // static initialisation.
            i.element = &SaveValueTraits<T>::TypeInfo;
            return i;
        }();
        return info;
    }
    static JsonValue Write(const List& value, const SaveJsonSettings& settings) {
        JsonValue array = JsonValue::array();
        for (const auto& element : value) {
            // The cast gives a plain bool where a std::vector<bool> iterator yields a proxy
            // object, so the traits of T receive the type they expect.
            array.push_back(SaveValueTraits<T>::Write(static_cast<const T&>(element), settings));
        }
        return array;
    }
    static void WriteText(SaveJsonWriter& writer, const List& value,
                          const SaveJsonSettings& settings) {
        writer.BeginArray();
        for (const auto& element : value)
            WriteSaveText<T>(writer, static_cast<const T&>(element), settings);
        writer.EndArray();
    }
    static List Read(const JsonValue& json, const SaveJsonSettings& settings) {
        List list;
        Populate(json, list, settings);
        return list;
    }
    // Appends the elements of the JSON array.
    static void Populate(const JsonValue& json, List& existing, const SaveJsonSettings& settings) {
        if (!json.is_array()) ThrowConversionError(json, TypeInfo().name);
        // Reserves for old and new elements together, because populating appends: a list of 3
        // given an array of 2 ends with 5.
        existing.reserve(existing.size() + json.size());
        for (const auto& element : json) {
            // An element that throws ends the loop with the earlier ones already appended to the
            // existing list. Read does not expose this, since its list is local and is discarded.
            existing.push_back(detail::ReadElement<T>(element, settings));
        }
    }
    // An empty list is not default, so a record writes it as an empty array.
    static bool IsDefault(const List&) { return false; }
    static std::string Describe(const List& value) {
        return "Collection Count=" + std::to_string(value.size());
    }
};

// Maps keyed by strings or by an enumeration; enumeration keys are written as member names.
template <class K, class V, class C, class A>
requires(std::is_same_v<K, std::string> ||
         std::is_enum_v<K>) struct SaveValueTraits<std::map<K, V, C, A>> {
    using Map = std::map<K, V, C, A>;
    static constexpr bool kNullable = false;
    static const SaveTypeInfo& TypeInfo() {
        static const SaveTypeInfo info = [] {
            SaveTypeInfo i;
            i.name = "System.Collections.Generic.Dictionary<" + SaveTypeName<K>() + ", " +
                     SaveTypeName<V>() + ">";
            i.kind = SaveTypeInfo::Kind::Map;
            // Key and value types are both recorded as functions, but building the name above
            // already calls them, so their descriptions exist before this one is complete.
            i.key = &SaveValueTraits<K>::TypeInfo;
            i.value = &SaveValueTraits<V>::TypeInfo;
            return i;
        }();
        return info;
    }
    static JsonValue Write(const Map& value, const SaveJsonSettings& settings) {
        JsonValue object = JsonValue::object();
        for (const auto& [key, element] : value) {
            std::string text = detail::MapKeyText(key);
            // Enumeration names pass through the same check as string keys, since both become
            // object keys in the document.
            RequireValidUtf8(text);
            object[text] = SaveValueTraits<V>::Write(element, settings);
        }
        return object;
    }
    static void WriteText(SaveJsonWriter& writer, const Map& value,
                          const SaveJsonSettings& settings) {
        writer.BeginObject();
        for (const auto& [key, element] : value) {
            // Key conversion and check must match those in Write, otherwise the text and the JSON
            // value would differ.
            std::string text = detail::MapKeyText(key);
            RequireValidUtf8(text);
            writer.Key(text);
            WriteSaveText<V>(writer, element, settings);
        }
        writer.EndObject();
    }
    static Map Read(const JsonValue& json, const SaveJsonSettings& settings) {
        Map map;
        Populate(json, map, settings);
        return map;
    }
    // Sets every entry of the JSON object; other entries stay.
    static void Populate(const JsonValue& json, Map& existing, const SaveJsonSettings& settings) {
        if (!json.is_object()) ThrowConversionError(json, TypeInfo().name);
        for (const auto& [key, element] : json.items()) {
            // The right side of an assignment is evaluated first, so a value or key that fails to
            // convert adds no entry, though entries set earlier remain. An existing value is
            // replaced, not merged. For enumeration keys, a member's name and its number as text
            // lead to the same entry, and the one visited later wins.
            existing[detail::ParseMapKey<K>(key)] = detail::ReadElement<V>(element, settings);
        }
    }
    // As with lists, an empty map is still written by a record, as an empty object.
    static bool IsDefault(const Map&) { return false; }
    static std::string Describe(const Map& value) {
        return "Dictionary Count=" + std::to_string(value.size());
    }
};

}  // namespace Tolmek::SaveSystem::Json
