/*
 * Decodes a .NET binary serialization stream into a graph of strings, arrays and class objects
 * keyed by id. Parser moves one position forward through the bytes: Parse checks the header and
 * loops over top-level records, while ReadObjectRecord, ReadClass, ReadArray and ReadValueRecord
 * call each other for nested ones. An object goes into the graph once its contents are read, and
 * whatever holds it keeps only its id, so forward references and cycles need no special care here.
 * Class layouts and library names are remembered because later records refer to them by id.
 * Malformed input throws through Fail.
 */
#include "game/save/json/legacy/nrbf_stream.hpp"

#include <cstring>

#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json::Nrbf {
namespace {

// The values are the record bytes in the stream and must not be renumbered. Bytes without an
// enumerator end as an unexpected record type.
enum RecordType : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

// Says how a member or element is stored. kPrimitiveArray must stay the largest value, because
// ReadMemberTypes uses it as the upper bound.
enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

[[noreturn]] void Fail(const std::string& message) {
    throw LegacySaveFormatException("Invalid legacy save stream: " + message);
}

// Must hold before a byte is cast to PrimitiveType; 4 is a gap in the format's numbering.
bool IsValidPrimitive(uint8_t type) {
    return type >= 1 && type <= 16 && type != 4;
}

// The fewest bytes a value of the type takes, which is its exact size for all types but Char and
// Decimal. The result is never 0, so ReadElements can divide by it.
size_t FixedSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
            return 1;  // at least
    }
    return 1;
}

// Good for one Parse, which moves the graph out at the end. The bytes are not owned and must stay
// valid while it runs.
class Parser {
  public:
    explicit Parser(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    Graph Parse() {
        if (U8() != kHeader) Fail("missing serialization header");
        graph_.rootId = I32();
        I32();  // header id
        int32_t major = I32();
        int32_t minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported format version");
        // Runs until the end record; bytes after that record are not looked at, and a stream that
        // stops without it fails in U8.
        for (;;) {
            uint8_t type = U8();
            if (type == kMessageEnd) break;
            if (type == kBinaryLibrary) {
                ReadLibrary();
                continue;
            }
            Value value = ReadObjectRecord(type);
            if (value.kind != Value::Kind::Reference) Fail("a top-level record is not an object");
        }
        // Checked last because the root may appear anywhere among the records. Other references
        // are not checked here, so users of the graph must expect Find to return null.
        if (!graph_.Find(graph_.rootId)) Fail("the root object is missing");
        return std::move(graph_);
    }

  private:
    // ---- bounded reads ----
    size_t Left() const { return bytes_.size() - pos_; }
    void Need(size_t count) {
        // Compared with the bytes left, not by adding count to pos_, so a huge count cannot
        // overflow the test. pos_ therefore never passes the end, and Left never wraps.
        if (count > Left()) Fail("unexpected end of stream");
    }
    uint8_t U8() {
        Need(1);
        return bytes_[pos_++];
    }
    // The first byte is the lowest: 01 02 read with size 2 gives 0x0201, which is 513. size must
    // be at most 8.
    uint64_t LittleEndian(size_t size) {
        Need(size);
        uint64_t v = 0;
        for (size_t i = 0; i < size; ++i)
            v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += size;
        return v;
    }
    // Keeps the bit pattern, so FF FF FF FF becomes -1.
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(4))); }
    // A count that must be non-negative and fit in the bytes left when each item takes at least
    // `minBytesEach` bytes.
    size_t Count(size_t minBytesEach) {
        int32_t n = I32();
        if (n < 0) Fail("negative count");
        // Dividing the bytes left avoids the overflow that multiplying n could cause. With
        // minBytesEach 0 only the sign is checked, and the caller must bound the count in another
        // way.
        if (minBytesEach > 0 && static_cast<size_t>(n) > Left() / minBytesEach) {
            Fail("count larger than the stream");
        }
        return static_cast<size_t>(n);
    }
    std::string String() {
        uint32_t length = 0;
        // The length comes in groups of seven bits, lowest first, and a set high bit announces
        // another byte. AC 02 gives 44 + (2 << 7) = 300. A sixth byte is refused.
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("string length too long");
            uint8_t b = U8();
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (length > 0x7FFFFFFF) Fail("string length too long");
        // Tested before the string is built, so a false length cannot cause a large allocation.
        Need(length);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }
    void Budget(size_t values) {
        // Written as a subtraction because usedElements_ never exceeds the limit, whereas a sum
        // could overflow. The total covers class members and array elements of the whole stream,
        // which matters because a null run of a few bytes can stand for a great many values.
        if (values > kMaxTotalElements - usedElements_) Fail("too many values");
        usedElements_ += values;
    }

    // ---- records ----
    void ReadLibrary() {
        int32_t id = I32();
        std::string name = String();
        // A repeated library id replaces the earlier name, unlike object ids, which must be
        // unique.
        libraries_[id] = std::move(name);
    }

    void Register(int32_t objectId, Object object) {
        if (objectId == 0) Fail("object id 0");
        if (!graph_.objects.emplace(objectId, std::move(object)).second)
            Fail("duplicate object id");
    }

    // Makes the link without looking the object up, so it may point to an object that comes later
    // in the stream.
    static Value Reference(int32_t objectId) {
        Value v;
        v.kind = Value::Kind::Reference;
        v.objectId = objectId;
        return v;
    }

    // Stores each type in one of a few widened forms that the converter relies on: bool, uint64_t,
    // int64_t, double or string.
    Primitive ReadPrimitive(PrimitiveType type) {
        Primitive p;
        p.type = type;
        switch (type) {
            case PrimitiveType::Boolean:
                p.value = U8() != 0;
                break;
            case PrimitiveType::Byte:
            case PrimitiveType::UInt16:
            case PrimitiveType::UInt32:
            case PrimitiveType::UInt64:
                p.value = LittleEndian(FixedSize(type));
                break;
            case PrimitiveType::SByte:
                // The cast through the narrow signed type extends the sign: byte FF becomes -1,
                // not 255. The 16-bit and 32-bit cases do the same.
                p.value = static_cast<int64_t>(static_cast<int8_t>(U8()));
                break;
            case PrimitiveType::Int16:
                p.value = static_cast<int64_t>(static_cast<int16_t>(LittleEndian(2)));
                break;
            case PrimitiveType::Int32:
                p.value = static_cast<int64_t>(static_cast<int32_t>(LittleEndian(4)));
                break;
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                p.value = static_cast<int64_t>(LittleEndian(8));
                break;
            case PrimitiveType::Single: {
                uint32_t bits = static_cast<uint32_t>(LittleEndian(4));
                float f;
                // Copies the bits; a numeric cast would convert the integer's value instead.
                std::memcpy(&f, &bits, sizeof(f));
                p.value = static_cast<double>(f);
                break;
            }
            case PrimitiveType::Double: {
                uint64_t bits = LittleEndian(8);
                double d;
                std::memcpy(&d, &bits, sizeof(d));
                p.value = d;
                break;
            }
            case PrimitiveType::Char: {
                uint8_t lead = U8();
                // The lead byte of a UTF-8 character tells how many bytes follow: C3 has one, E2
                // has two. 4 marks a byte that cannot start a character, such as 80. The following
                // bytes are not checked here; the converter repairs the text.
                size_t extra = lead < 0x80           ? 0
                               : (lead >> 5) == 0x6  ? 1
                               : (lead >> 4) == 0xE  ? 2
                               : (lead >> 3) == 0x1E ? 3
                                                     : 4;
                if (extra > 3) Fail("invalid character");
                std::string text(1, static_cast<char>(lead));
                for (size_t i = 0; i < extra; ++i)
                    text += static_cast<char>(U8());
                p.value = std::move(text);
                break;
            }
            case PrimitiveType::Decimal:
                // Decimal is stored as text and kept that way.
                p.value = String();
                break;
        }
        return p;
    }

    PrimitiveType ReadPrimitiveType() {
        uint8_t type = U8();
        if (!IsValidPrimitive(type)) Fail("invalid primitive type");
        return static_cast<PrimitiveType>(type);
    }

    std::shared_ptr<ClassMetadata> ReadClassInfo(int32_t& objectId) {
        auto metadata = std::make_shared<ClassMetadata>();
        objectId = I32();
        metadata->name = String();
        // Each name takes at least its length byte, so the count cannot exceed the bytes left, and
        // the reserve below stays bounded by the stream.
        size_t count = Count(1);
        Budget(count);
        metadata->memberNames.reserve(count);
        for (size_t i = 0; i < count; ++i)
            metadata->memberNames.push_back(String());
        return metadata;
    }

    void ReadMemberTypes(ClassMetadata& metadata) {
        size_t count = metadata.memberNames.size();
        Need(count);
        metadata.memberTypes.resize(count);
        // The stream holds the type bytes of all members first and their extra details after them,
        // so the two loops cannot be merged.
        for (auto& type : metadata.memberTypes) {
            type.binaryType = U8();
            if (type.binaryType > kPrimitiveArray) Fail("invalid member type");
        }
        for (auto& type : metadata.memberTypes) {
            switch (type.binaryType) {
                case kPrimitive:
                case kPrimitiveArray:
                    type.primitive = ReadPrimitiveType();
                    break;
                case kSystemClass:
                    // Class names and library ids of members are read only to move past them;
                    // leaving them out would misplace all later reads.
                    String();
                    break;
                case kClass:
                    String();
                    I32();  // library id
                    break;
                default:
                    break;
            }
        }
    }

    Value ReadClass(uint8_t recordType) {
        int32_t objectId = 0;
        std::shared_ptr<const ClassMetadata> metadata;
        // This record carries no layout of its own: the second id names an earlier object of the
        // same class whose names and types are reused. Its members are charged to the budget here
        // because ReadClassInfo, which does so for the other kinds, is not called.
        if (recordType == kClassWithId) {
            objectId = I32();
            auto it = metadata_.find(I32());
            if (it == metadata_.end()) Fail("unknown metadata id");
            metadata = it->second;
            Budget(metadata->memberNames.size());
        } else {
            auto info = ReadClassInfo(objectId);
            ReadMemberTypes(*info);
            if (recordType == kClassWithMembersAndTypes) {
                auto library = libraries_.find(I32());
                if (library == libraries_.end()) Fail("unknown library id");
                info->libraryName = library->second;
            }
            // Stored before the members are read, because a member may hold another object of the
            // same class that refers to this layout by id.
            if (!metadata_.emplace(objectId, info).second) Fail("duplicate object id");
            metadata = info;
        }
        ClassObject object;
        object.metadata = metadata;
        object.values.reserve(metadata->memberNames.size());
        // The values follow in member order. A primitive member is stored bare, with no record
        // byte in front, while other members are full records; mixing these up would lose the
        // position in the stream.
        for (const auto& type : metadata->memberTypes) {
            if (type.binaryType == kPrimitive) {
                Value v;
                v.kind = Value::Kind::Primitive;
                v.primitive = ReadPrimitive(*type.primitive);
                object.values.push_back(std::move(v));
            } else {
                object.values.push_back(ReadValueRecord());
            }
        }
        Register(objectId, std::move(object));
        return Reference(objectId);
    }

    void ReadElements(size_t length, std::optional<PrimitiveType> primitive,
                      std::vector<Value>& out) {
        // Charged before anything is allocated, since the declared length alone may be far larger
        // than the data.
        Budget(length);
        if (primitive) {
            // Three Int32 elements with 11 bytes left fail, as 11 / 4 is 2. For Char and Decimal
            // this is a lower bound, and the reads check the rest.
            if (length > Left() / FixedSize(*primitive)) Fail("array larger than the stream");
            out.reserve(length);
            for (size_t i = 0; i < length; ++i) {
                Value v;
                v.kind = Value::Kind::Primitive;
                v.primitive = ReadPrimitive(*primitive);
                out.push_back(std::move(v));
            }
            return;
        }
        // One record may fill several slots, so the loop counts slots and not records: for length
        // 5, a string and a null run of 4 are enough. The length cannot be compared with the bytes
        // left for the same reason, so nothing is reserved.
        while (out.size() < length) {
            uint8_t type = U8();
            size_t nulls = 0;
            if (type == kObjectNullMultiple256) {
                nulls = U8();
            } else if (type == kObjectNullMultiple) {
                nulls = Count(0);
            } else {
                out.push_back(ReadValueRecord(type));
                continue;
            }
            // The subtraction cannot wrap, because the loop runs only while out is shorter than
            // length.
            if (nulls == 0 || nulls > length - out.size()) Fail("null run outside the array");
            // The new slots are default values, which are nulls.
            out.resize(out.size() + nulls);
        }
    }

    Value ReadArray(uint8_t recordType) {
        int32_t objectId = I32();
        ArrayObject array;
        if (recordType == kBinaryArray) {
            uint8_t shape = U8();
            // Other shapes have further fields, such as lower bounds, which this code does not
            // read.
            if (shape != 0 && shape != 1) Fail("only single-dimension arrays are accepted");
            if (I32() != 1) Fail("only single-dimension arrays are accepted");
            size_t length = Count(0);
            uint8_t elementType = U8();
            std::optional<PrimitiveType> primitive;
            switch (elementType) {
                case kPrimitive:
                    primitive = ReadPrimitiveType();
                    break;
                case kPrimitiveArray:
                    // The type byte is skipped and primitive stays empty, because the elements are
                    // themselves arrays and arrive as records.
                    ReadPrimitiveType();
                    break;
                case kSystemClass:
                    String();
                    break;
                case kClass:
                    String();
                    I32();
                    break;
                case kString:
                case kObject:
                case kObjectArray:
                case kStringArray:
                    break;
                default:
                    Fail("invalid array element type");
            }
            ReadElements(length, primitive, array.elements);
        } else if (recordType == kArraySinglePrimitive) {
            size_t length = Count(0);
            PrimitiveType primitive = ReadPrimitiveType();
            ReadElements(length, primitive, array.elements);
        } else {
            // Object and string arrays share this layout, so one branch serves both.
            size_t length = Count(0);
            ReadElements(length, std::nullopt, array.elements);
        }
        Register(objectId, std::move(array));
        return Reference(objectId);
    }

    // An object record in any position; registers it and gives a reference to it.
    Value ReadObjectRecord(uint8_t type) {
        // Nested records recurse through ReadClass or ReadArray back to this method, so the limit
        // protects the call stack. Leaving a record lowers the depth again, so neighbours do not
        // add up.
        struct DepthGuard {
            int& depth;
            explicit DepthGuard(int& d) : depth(d) {
                if (++depth > kMaxRecordDepth) Fail("records nested too deeply");
            }
            ~DepthGuard() { --depth; }
        } guard(depth_);
        switch (type) {
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
                return ReadClass(type);
            case kSystemClassWithMembers:
            case kClassWithMembers:
                // Without member types the parser cannot tell bare primitives from records, so the
                // position of the next record would be unknown.
                Fail("class records without member types are not accepted");
            case kBinaryObjectString: {
                // Read in its own statement because the order in which function arguments are
                // evaluated is unspecified, and the id must come before the text.
                int32_t objectId = I32();
                Register(objectId, StringObject{String()});
                return Reference(objectId);
            }
            case kBinaryArray:
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString:
                return ReadArray(type);
            default:
                Fail("unexpected record type " + std::to_string(type));
        }
    }

    // A record in the position of a member or element value.
    Value ReadValueRecord() { return ReadValueRecord(U8()); }
    Value ReadValueRecord(uint8_t type) {
        // A library record may stand in front of the value that needs it; it fills no slot, so
        // reading goes on to the next type byte.
        while (type == kBinaryLibrary) {
            ReadLibrary();
            type = U8();
        }
        switch (type) {
            case kObjectNull:
                return Value{};
            case kMemberReference:
                return Reference(I32());
            // A primitive in a slot declared as an object carries its own type byte, unlike the
            // bare primitives of ReadClass.
            case kMemberPrimitiveTyped: {
                Value v;
                v.kind = Value::Kind::Primitive;
                v.primitive = ReadPrimitive(ReadPrimitiveType());
                return v;
            }
            default:
                return ReadObjectRecord(type);
        }
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    int depth_ = 0;
    size_t usedElements_ = 0;
    Graph graph_;
    // Layouts by the id of the first object that had them. Objects share ownership, so the layouts
    // outlive the parser inside the graph.
    std::unordered_map<int32_t, std::shared_ptr<const ClassMetadata>> metadata_;
    std::unordered_map<int32_t, std::string> libraries_;
};

}  // namespace

// Returns the first member of that name, or null when there is none. The pointer refers into
// values and is valid only while the object lives and its values do not change.
const Value* ClassObject::Member(std::string_view name) const {
    if (!metadata) return nullptr;
    for (size_t i = 0; i < metadata->memberNames.size() && i < values.size(); ++i) {
        if (metadata->memberNames[i] == name) return &values[i];
    }
    return nullptr;
}

// Returns null for an unknown id, so callers must test the result.
const Object* Graph::Find(int32_t objectId) const {
    auto it = objects.find(objectId);
    return it == objects.end() ? nullptr : &it->second;
}

// The graph copies what it needs, so the bytes may be released after the call.
Graph ParseStream(std::span<const uint8_t> bytes) {
    return Parser(bytes).Parse();
}

}  // namespace Tolmek::SaveSystem::Json::Nrbf
