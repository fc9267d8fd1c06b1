#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "game/save/json/save_value_traits.hpp"

namespace Tolmek::SaveSystem::Json {

// One saved member of a record.
template <class C, class M>
struct RecordMember {
    std::string_view name;
    M C::*pointer;
    // Obsolete: written and read only under the legacy import settings.
    bool jsonIgnore = false;
    // Written, but never read back: the member keeps its value when a record is read.
    bool manualMerge = false;
};

template <class C, class M>
constexpr RecordMember<C, M> Member(std::string_view name, M C::*pointer) {
    return {name, pointer, false, false};
}
template <class C, class M>
constexpr RecordMember<C, M> ObsoleteMember(std::string_view name, M C::*pointer) {
    return {name, pointer, true, false};
}
template <class C, class M>
constexpr RecordMember<C, M> ManualMergeMember(std::string_view name, M C::*pointer) {
    return {name, pointer, false, true};
}

// The saved members of a record type, in declaration order. Specialise with
//   static constexpr std::string_view typeName = "LevelingData";
//   static constexpr auto members = std::make_tuple(Member("curLevel", &LevelingData::curLevel),
//   ...);
// A record is written as an object with one key per member, leaving out members at the default of
// their type; reading sets a member the object lacks to the default of its type, skips JSON null
// (the member keeps its value) and ignores keys that match no member.
template <class T>
struct SaveRecordTraits;

template <class T>
concept SaveRecord = requires {
    SaveRecordTraits<T>::typeName;
    SaveRecordTraits<T>::members;
};

template <SaveRecord T>
struct SaveValueTraits<T> {
    static constexpr bool kNullable = false;

    static const SaveTypeInfo& TypeInfo() {
        static const SaveTypeInfo info = [] {
            SaveTypeInfo i;
            i.name = std::string(SaveRecordTraits<T>::typeName);
            i.kind = SaveTypeInfo::Kind::Record;
            std::apply(
                [&](const auto&... member) {
                    (i.fields.push_back({std::string(member.name), FieldTypeInfo(member)}), ...);
                },
                SaveRecordTraits<T>::members);
            std::sort(i.fields.begin(), i.fields.end(),
                      [](const auto& a, const auto& b) { return a.name < b.name; });
            return i;
        }();
        return info;
    }

    static JsonValue Write(const T& value, const SaveJsonSettings& settings) {
        JsonValue object = JsonValue::object();
        std::apply(
            [&](const auto&... member) { (WriteMember(object, value, member, settings), ...); },
            SaveRecordTraits<T>::members);
        return object;
    }

    static void WriteText(SaveJsonWriter& writer, const T& value,
                          const SaveJsonSettings& settings) {
        writer.BeginObject();
        std::apply(
            [&](const auto&... member) { (WriteMemberText(writer, value, member, settings), ...); },
            SaveRecordTraits<T>::members);
        writer.EndObject();
    }

    static T Read(const JsonValue& json, const SaveJsonSettings& settings) {
        if (!json.is_object()) ThrowConversionError(json, TypeInfo().name);
        T value{};
        std::apply([&](const auto&... member) { (ReadMember(json, value, member, settings), ...); },
                   SaveRecordTraits<T>::members);
        return value;
    }

    // Overwrites the members present in the object; the others keep their values.
    static void Populate(const JsonValue& json, T& existing, const SaveJsonSettings& settings) {
        if (!json.is_object()) ThrowConversionError(json, TypeInfo().name);
        std::apply(
            [&](const auto&... member) { (PopulateMember(json, existing, member, settings), ...); },
            SaveRecordTraits<T>::members);
    }

    static bool IsDefault(const T&) { return false; }
    static std::string Describe(const T&) { return TypeInfo().name; }

  private:
    template <class M>
    static SaveTypeInfoFn FieldTypeInfo(const RecordMember<T, M>&) {
        return &SaveValueTraits<M>::TypeInfo;
    }

    template <class M>
    static bool Included(const RecordMember<T, M>& member, const SaveJsonSettings& settings) {
        return !member.jsonIgnore || settings.importLegacyFields;
    }

    template <class M>
    static void WriteMember(JsonValue& object, const T& value, const RecordMember<T, M>& member,
                            const SaveJsonSettings& settings) {
        if (!Included(member, settings)) return;
        const M& memberValue = value.*(member.pointer);
        if (SaveValueTraits<M>::IsDefault(memberValue)) return;
        JsonValue json = SaveValueTraits<M>::Write(memberValue, settings);
        if (json.is_null()) return;
        object[std::string(member.name)] = std::move(json);
    }

    template <class M>
    static void WriteMemberText(SaveJsonWriter& writer, const T& value,
                                const RecordMember<T, M>& member,
                                const SaveJsonSettings& settings) {
        if (!Included(member, settings)) return;
        const M& memberValue = value.*(member.pointer);
        if (SaveValueTraits<M>::IsDefault(memberValue)) return;
        if constexpr (SaveValueTraits<M>::kNullable) {
            JsonValue json = SaveValueTraits<M>::Write(memberValue, settings);
            if (json.is_null()) return;
            writer.Key(member.name);
            writer.Value(json);
        } else {
            writer.Key(member.name);
            WriteSaveText<M>(writer, memberValue, settings);
        }
    }

    template <class M>
    static void ReadMember(const JsonValue& json, T& value, const RecordMember<T, M>& member,
                           const SaveJsonSettings& settings) {
        if (!Included(member, settings) || member.manualMerge) return;
        auto it = json.find(member.name);
        if (it == json.end()) {
            value.*(member.pointer) = M{};
        } else if (!it->is_null()) {
            value.*(member.pointer) = SaveValueTraits<M>::Read(*it, settings);
        }
    }

    template <class M>
    static void PopulateMember(const JsonValue& json, T& value, const RecordMember<T, M>& member,
                               const SaveJsonSettings& settings) {
        if (!Included(member, settings) || member.manualMerge) return;
        auto it = json.find(member.name);
        if (it != json.end() && !it->is_null()) {
            SaveValueTraits<M>::Populate(*it, value.*(member.pointer), settings);
        }
    }
};

}  // namespace Tolmek::SaveSystem::Json
