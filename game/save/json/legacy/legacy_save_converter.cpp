/*
 * Rebuilds a save document from a decoded graph of .NET binary serialization records. ConvertRoot
 * checks the generic type name of the root, walks its modules and their fields, and passes each
 * field value to Convert, which recurses through lists, maps, arrays and records by following
 * object ids in the graph. Inner values are converted before the record that holds them, so a
 * record's conversion function sees finished JSON. One Converter serves one conversion, because
 * its counters of values and text and its set of open objects run across the whole walk.
 */
#include "game/save/json/legacy/legacy_save_converter.hpp"

#include <memory>
#include <set>
#include <unordered_map>

#include "engine/core/utf8.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_reader.hpp"
#include "game/save/json/save_json_serializer.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

using Nrbf::ArrayObject;
using Nrbf::ClassObject;
using Nrbf::Primitive;
using Nrbf::PrimitiveType;
using Nrbf::StringObject;
using Nrbf::Value;

constexpr std::string_view kListType = "System.Collections.Generic.List`1";
constexpr std::string_view kDictionaryType = "System.Collections.Generic.Dictionary`2";
constexpr std::string_view kStringType = "System.String";
constexpr std::string_view kObjectType = "System.Object";

[[noreturn]] void Fail(const std::string& message) {
    throw LegacySaveFormatException("Unsupported legacy save content: " + message);
}

// A name without '[' is returned whole, because substr accepts npos as a length.
std::string_view GenericBase(std::string_view name) {
    return name.substr(0, name.find('['));
}

// The type names (without assembly) of "Name`N[[A, asm],[B, asm]]".
std::vector<std::string> GenericArguments(std::string_view name) {
    // For "Dictionary`2[[System.String, x],[System.Int32, x]]" the result is "System.String" and
    // "System.Int32". A name without brackets gives an empty list, and an argument whose bracket
    // never closes ends the scan with those found so far, so callers must check the size before
    // indexing.
    std::vector<std::string> arguments;
    size_t open = name.find('[');
    if (open == std::string_view::npos) return arguments;
    size_t i = open + 1;
    while (i < name.size() && name[i] == '[') {
        // Counting the depth finds the bracket that closes this argument, even when the argument
        // is itself a generic type with brackets of its own.
        int depth = 0;
        size_t start = i + 1, end = i;
        for (; end < name.size(); ++end) {
            if (name[end] == '[') ++depth;
            if (name[end] == ']' && --depth == 0) break;
        }
        if (end >= name.size()) break;
        std::string_view argument = name.substr(start, end - start);
        // The assembly name starts after the first comma outside nested brackets. In
        // "Dictionary`2[[A, x],[B, y]], z" the commas inside the brackets are passed over and the
        // cut falls before ", z".
        int nested = 0;
        size_t comma = std::string_view::npos;
        for (size_t k = 0; k < argument.size(); ++k) {
            if (argument[k] == '[') ++nested;
            if (argument[k] == ']') --nested;
            if (argument[k] == ',' && nested == 0) {
                comma = k;
                break;
            }
        }
        arguments.emplace_back(argument.substr(0, comma));
        i = end + 1;
        if (i < name.size() && name[i] == ',') ++i;
    }
    return arguments;
}

// Valid text passes through unchanged; other text is decoded to code points and encoded again, so
// that the JSON receives well-formed UTF-8.
std::string RepairUtf8(const std::string& text) {
    if (eng::utf8::IsValid(text)) return text;
    std::string repaired;
    for (char32_t cp : eng::utf8::Decode(text))
        repaired += eng::utf8::Encode(cp);
    return repaired;
}

// Walks one graph and keeps a reference to it, so the graph must outlive the converter. Content it
// does not accept ends the conversion through Fail, which throws; no partial document is returned.
class Converter {
  public:
    explicit Converter(const Nrbf::Graph& graph) : graph_(graph) {}

    std::optional<SaveRoot> ConvertRoot() {
        // get_if gives null for a null pointer too, so a missing root and a root of another record
        // kind both end as nullopt.
        const auto* root = std::get_if<ClassObject>(graph_.Find(graph_.rootId));
        if (!root || !IsModuleMap(*root)) return std::nullopt;
        // Each module's fields are gathered apart, so that its writer outlives the growth of the
        // module map, and the modules join the document in the order they first appeared.
        std::vector<std::pair<std::string, std::unique_ptr<ModuleFields>>> modules;
        std::unordered_map<std::string, ModuleFields*> byName;
        ForEachPair(*root, [&](const Value& key, const Value& value) {
            // The key is read before the null check, so a module with a bad key fails even when
            // its map is null.
            std::string moduleName = StringKey(key);
            if (value.kind == Value::Kind::Null) return;
            const ClassObject& fields = ClassAt(value);
            if (!IsStringMap(fields, kObjectType)) Fail("a module is not a field map");
            // A module name seen again finds its first ModuleFields here, so the fields of both
            // entries end up in one object.
            ModuleFields*& module = byName[moduleName];
            if (!module) {
                modules.emplace_back(moduleName, std::make_unique<ModuleFields>());
                module = modules.back().second.get();
            }
            ForEachPair(fields, [&](const Value& fieldKey, const Value& fieldValue) {
                module->writer[StringKey(fieldKey)] = Convert(fieldValue);
            });
        });
        SaveRoot document(SaveRoot::LegacySaveVersion);
        JsonObjectWriter documentModules(document.modules);
        for (auto& [name, module] : modules)
            documentModules[name] = std::move(module->fields);
        return document;
    }

  private:
    // The writer is bound to the fields member beside it, so fields must be declared first and the
    // struct must stay at one address; that is why it is held by unique_ptr.
    struct ModuleFields {
        JsonValue fields = JsonValue::object();
        JsonObjectWriter writer{fields};
    };

    // Tells by type name alone whether a record is a dictionary with string keys. An empty
    // valueType accepts any value type; otherwise the value type may match with or without its own
    // generic arguments.
    static bool IsStringMap(const ClassObject& object, std::string_view valueType) {
        if (GenericBase(object.metadata->name) != kDictionaryType) return false;
        auto arguments = GenericArguments(object.metadata->name);
        return arguments.size() == 2 && arguments[0] == kStringType &&
               (valueType.empty() || GenericBase(arguments[1]) == valueType ||
                arguments[1] == valueType);
    }

    static bool IsModuleMap(const ClassObject& object) {
        if (!IsStringMap(object, kDictionaryType)) return false;
        // Index 1 is valid because IsStringMap has just proved that there are two arguments. The
        // value type is then split once more to require string keys and object values in the inner
        // map.
        auto inner = GenericArguments(GenericArguments(object.metadata->name)[1]);
        return inner.size() == 2 && inner[0] == kStringType && inner[1] == kObjectType;
    }

    // References are resolved here and not while parsing, so an id that is absent from the graph
    // is noticed only when something uses it.
    const Nrbf::Object& ObjectAt(const Value& value) {
        if (value.kind != Value::Kind::Reference) Fail("an object was expected");
        const Nrbf::Object* object = graph_.Find(value.objectId);
        if (!object) Fail("a reference to a missing object");
        return *object;
    }

    const ClassObject& ClassAt(const Value& value) {
        const auto* object = std::get_if<ClassObject>(&ObjectAt(value));
        if (!object) Fail("a class record was expected");
        return *object;
    }

    std::string StringKey(const Value& value) {
        const auto* text = std::get_if<StringObject>(&ObjectAt(value));
        if (!text) Fail("a string key was expected");
        return Text(text->value);
    }

    // Calls f(key, value) for each entry of a dictionary record, in stored order.
    template <class F>
    void ForEachPair(const ClassObject& map, F f) {
        const Value* pairs = map.Member("KeyValuePairs");
        // A dictionary without an entry array counts as empty, not as broken.
        if (!pairs || pairs->kind == Value::Kind::Null) return;
        const auto* array = std::get_if<ArrayObject>(&ObjectAt(*pairs));
        if (!array) Fail("dictionary entries are not an array");
        for (const Value& element : array->elements) {
            const ClassObject& pair = ClassAt(element);
            const Value* key = pair.Member("key");
            const Value* value = pair.Member("value");
            if (!key || !value) Fail("a dictionary entry lacks its key or value");
            f(*key, *value);
        }
    }

    // Called for each value, nulls included. A shared object is converted again at each use, so a
    // small graph of lists that refer to one list several times could otherwise grow
    // exponentially.
    void Count() {
        if (++produced_ > LegacySaveConverter::kMaxOutputValues) Fail("too many values");
    }

    std::string Text(const std::string& text) {
        // Counted before the repair, and for map keys and member names as well as for string
        // values.
        textBytes_ += text.size();
        if (textBytes_ > LegacySaveConverter::kMaxOutputTextBytes) Fail("too much text");
        return RepairUtf8(text);
    }

    JsonValue Convert(const Value& value) {
        Count();
        switch (value.kind) {
            case Value::Kind::Null:
                return nullptr;
            case Value::Kind::Primitive:
                return ConvertPrimitive(value.primitive);
            case Value::Kind::Reference:
                break;
        }
        // visiting_ holds the objects open on the path from the field value down to here. A list
        // holding object 5 twice is fine, because 5 is erased after the first use; if 5 contains
        // itself, the second insert fails before the recursion can run without end.
        if (!visiting_.insert(value.objectId).second) Fail("an object refers to itself");
        if (visiting_.size() > static_cast<size_t>(kMaxJsonDepth)) Fail("values nested too deeply");
        JsonValue json =
            std::visit([&](const auto& object) { return ConvertObject(object); }, ObjectAt(value));
        visiting_.erase(value.objectId);
        return json;
    }

    // The std::get alternatives must match what the parser stores for each type: uint64_t for
    // unsigned integers, int64_t for signed ones and double for both floating-point types. A
    // mismatch would throw std::bad_variant_access.
    static JsonValue ConvertPrimitive(const Primitive& p) {
        switch (p.type) {
            case PrimitiveType::Boolean:
                return std::get<bool>(p.value);
            case PrimitiveType::Byte:
            case PrimitiveType::UInt16:
            case PrimitiveType::UInt32:
            case PrimitiveType::UInt64:
                return std::get<uint64_t>(p.value);
            case PrimitiveType::SByte:
            case PrimitiveType::Int16:
            case PrimitiveType::Int32:
            case PrimitiveType::Int64:
                return std::get<int64_t>(p.value);
            case PrimitiveType::Single:
                // The parser widened the float to double, which is exact, so narrowing it gives
                // back the stored float and FloatToJson can treat it as single precision.
                return FloatToJson(static_cast<float>(std::get<double>(p.value)));
            case PrimitiveType::Double:
                return DoubleToJson(std::get<double>(p.value));
            case PrimitiveType::Char:
                return RepairUtf8(std::get<std::string>(p.value));  // one character
            // TimeSpan, DateTime and Decimal can be parsed but end here.
            default:
                Fail("a primitive of a kind saves do not hold");
        }
    }

    JsonValue ConvertObject(const StringObject& text) { return Text(text.value); }

    JsonValue ConvertObject(const ArrayObject& array) {
        JsonValue json = JsonValue::array();
        for (const Value& element : array.elements)
            json.push_back(Convert(element));
        return json;
    }

    JsonValue ConvertObject(const ClassObject& object) {
        const std::string& name = object.metadata->name;
        std::string_view base = GenericBase(name);
        if (base == kListType) return ConvertList(object);
        if (base == kDictionaryType) return ConvertMap(object);
        // Tested before the record lookup, so an enumeration needs no entry among the accepted
        // record types.
        if (auto enumValue = EnumValue(object)) return *enumValue;
        LegacyRecordConversion conversion = FindLegacyRecordConversion(name);
        if (!conversion) Fail("the type '" + name + "' is not a saved type");
        JsonValue members = JsonValue::object();
        JsonObjectWriter writer(members);
        // The parser gives each object one value for each member name, so one index serves both
        // lists.
        for (size_t i = 0; i < object.values.size(); ++i) {
            writer[Text(object.metadata->memberNames[i])] = Convert(object.values[i]);
        }
        // Only the record's own conversion is inside the try; errors from nested values have been
        // thrown above and keep their message.
        try {
            return conversion(members);
        } catch (const SaveJsonException& e) {
            Fail("a member of '" + name + "' has the wrong type. " + e.what());
        }
    }

    // An enumeration value is a record whose only member "value__" is an integer.
    static std::optional<int64_t> EnumValue(const ClassObject& object) {
        if (object.values.size() != 1 || object.metadata->memberNames[0] != "value__") {
            return std::nullopt;
        }
        const Value& v = object.values[0];
        if (v.kind != Value::Kind::Primitive) return std::nullopt;
        if (const auto* i = std::get_if<int64_t>(&v.primitive.value)) return *i;
        // An unsigned value is cast so that enumerations of either signedness give one result
        // type.
        if (const auto* u = std::get_if<uint64_t>(&v.primitive.value)) {
            return static_cast<int64_t>(*u);
        }
        return std::nullopt;
    }

    JsonValue ConvertList(const ClassObject& list) {
        const Value* items = list.Member("_items");
        const Value* size = list.Member("_size");
        // The Int32 check also guarantees that the std::get<int64_t> below finds its alternative.
        if (!items || !size || size->kind != Value::Kind::Primitive ||
            size->primitive.type != PrimitiveType::Int32) {
            Fail("a list lacks its items or size");
        }
        int64_t count = std::get<int64_t>(size->primitive.value);
        JsonValue json = JsonValue::array();
        if (count == 0 && items->kind == Value::Kind::Null) return json;
        const auto* array = std::get_if<ArrayObject>(&ObjectAt(*items));
        // The sign is tested before the cast, since a negative count would turn into a huge
        // size_t.
        if (!array || count < 0 || static_cast<size_t>(count) > array->elements.size()) {
            Fail("a list's size does not match its items");
        }
        // The item array may be longer than the list because it includes spare capacity. With
        // _size 3 and four items, the first three are converted and the last is ignored.
        for (int64_t i = 0; i < count; ++i)
            json.push_back(Convert(array->elements[i]));
        return json;
    }

    JsonValue ConvertMap(const ClassObject& map) {
        JsonValue json = JsonValue::object();
        JsonObjectWriter writer(json);
        ForEachPair(map, [&](const Value& key, const Value& value) {
            writer[MapKey(key)] = Convert(value);
        });
        return json;
    }

    // JSON keys are strings, so an integer 7 becomes "7". An enumeration gives its member name
    // when one is known and its number otherwise; booleans, floating-point numbers and characters
    // are refused.
    std::string MapKey(const Value& key) {
        if (key.kind == Value::Kind::Primitive) {
            const auto& v = key.primitive.value;
            if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
            if (const auto* u = std::get_if<uint64_t>(&v)) return std::to_string(*u);
            Fail("a map key of an unsupported kind");
        }
        const Nrbf::Object& object = ObjectAt(key);
        if (const auto* text = std::get_if<StringObject>(&object)) return Text(text->value);
        if (const auto* record = std::get_if<ClassObject>(&object)) {
            if (auto value = EnumValue(*record)) {
                if (auto name = LegacyEnumKeyName(record->metadata->name, *value)) return *name;
                return std::to_string(*value);
            }
        }
        Fail("a map key of an unsupported kind");
    }

    const Nrbf::Graph& graph_;
    // Ids of the objects being converted now; its size is also the nesting depth that Convert
    // limits.
    std::set<int32_t> visiting_;
    size_t produced_ = 0;
    size_t textBytes_ = 0;
};

}  // namespace

// A new Converter for each call starts the limits from zero.
std::optional<SaveRoot> LegacySaveConverter::ConvertLegacyData(const Nrbf::Graph& graph) {
    return Converter(graph).ConvertRoot();
}

std::optional<SaveRoot> LegacySaveConverter::ConvertStream(std::span<const uint8_t> bytes) {
    // The parsed graph is a temporary that lives until this call returns, which is long enough
    // because the converter copies the text it takes from it.
    return ConvertLegacyData(Nrbf::ParseStream(bytes));
}

}  // namespace Tolmek::SaveSystem::Json
