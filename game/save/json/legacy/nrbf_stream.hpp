#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

// A data-only reader of binary object streams (MS-NRBF) as the old binary saves used them. It
// builds a graph of plain records and never creates an object of a type the stream names. Only
// the record kinds that saved values produce are accepted: the header, class records with member
// type information (and their repeats by metadata id), strings, boxed primitives, single-dimension
// arrays of primitives, objects and strings, object references, nulls, library records and the
// message end. Every length and count is checked against the bytes left and against fixed limits.
namespace Tolmek::SaveSystem::Json::Nrbf {

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// A primitive value: Boolean as bool, signed kinds (and TimeSpan, DateTime) as int64, unsigned
// kinds as uint64, Single and Double as double, Char and Decimal as text.
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::variant<bool, int64_t, uint64_t, double, std::string> value;
};

// A member or element value: null, an inline primitive, or a reference to an object of the graph.
struct Value {
    enum class Kind { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    Primitive primitive;
    int32_t objectId = 0;
};

struct ClassMetadata {
    std::string name;
    std::string libraryName;
    std::vector<std::string> memberNames;
    struct MemberType {
        uint8_t binaryType = 0;
        std::optional<PrimitiveType> primitive;  // for primitive members and primitive arrays
    };
    std::vector<MemberType> memberTypes;
};

struct ClassObject {
    std::shared_ptr<const ClassMetadata> metadata;
    std::vector<Value> values;  // parallel to metadata->memberNames
    const Value* Member(std::string_view name) const;
};

struct ArrayObject {
    std::vector<Value> elements;
};

struct StringObject {
    std::string value;
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

struct Graph {
    int32_t rootId = 0;
    std::unordered_map<int32_t, Object> objects;
    const Object* Find(int32_t objectId) const;
};

// Limits that keep a hostile stream from exhausting memory or the stack.
inline constexpr size_t kMaxTotalElements = 1u << 18;
inline constexpr int kMaxRecordDepth = 64;

// Parses a whole stream; throws LegacySaveFormatException for anything malformed or not accepted.
Graph ParseStream(std::span<const uint8_t> bytes);

}  // namespace Tolmek::SaveSystem::Json::Nrbf
