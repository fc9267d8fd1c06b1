/*
 * Assembles a binary object stream in memory by appending to one byte vector. Scalar writers sit
 * at the bottom, record writers put a tag byte in front of them, and the saved shapes combine
 * records into members, dictionaries and finally the whole module map. Values are passed as
 * closures that run only when their place in the stream is reached, so nested records draw their
 * ids and emit their bytes in stream order. Nothing is patched afterwards, so counts and metadata
 * must be right when they are written.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Writes binary object streams the way the old game's serialiser laid out its saves, for tests and
// for the fuzzing corpus. Values are written through small writer functions so that tests can
// compose them freely, malformed ones included.
namespace Tolmek::SaveSystem::Json::testing {

// The methods append exactly what they are given and check neither ids nor counts against each
// other. The caller keeps them consistent, or breaks them on purpose to get a malformed stream.
class NrbfBuilder {
  public:
    using Writer = std::function<void(NrbfBuilder&)>;

    // Class reads primitive only for binaryType 0 and 7, and className only for 3 and 4; for the
    // other types both are ignored.
    struct MemberSpec {
        std::string name;
        uint8_t binaryType;  // 0 primitive, 1 string, 2 object, 3 system class, 4 class, 7
                             // primitive array
        uint8_t primitive = 0;
        std::string className;
        Writer value;  // writes the member's value (raw for primitives, a record otherwise)
    };

    static constexpr const char* kAssembly =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static std::string Sys(const std::string& name) {
        return name +
               ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    }
    // Each argument gets its own pair of brackets because an assembly-qualified name contains
    // commas itself. With A and B the result is System.Collections.Generic.Dictionary`2[[A],[B]].
    static std::string DictionaryName(const std::string& key, const std::string& value) {
        return "System.Collections.Generic.Dictionary`2[[" + key + "],[" + value + "]]";
    }
    static std::string ModuleMapName() {
        return DictionaryName(Sys("System.String"),
                              Sys(DictionaryName(Sys("System.String"), Sys("System.Object"))));
    }
    static std::string FieldMapName() {
        return DictionaryName(Sys("System.String"), Sys("System.Object"));
    }

    std::vector<uint8_t> bytes;
    // Starts well above 1 and 2, which Stream gives to the root map and the assembly library, so
    // generated ids do not collide with them.
    int32_t nextId = 100;

    int32_t NewId() { return nextId++; }

    void U8(uint8_t v) { bytes.push_back(v); }
    // Writes the lowest byte first: 258 becomes 02 01 00 00. The cast to unsigned makes the shift
    // of a negative number plain bit movement, so -1 becomes four FF bytes.
    void I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void I64(int64_t v) {
        for (int i = 0; i < 8; ++i)
            U8(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    }
    // Copies the bit pattern instead of converting the number, which also carries NaN and infinity
    // through. 1.0f is 0x3F800000 and ends up as 00 00 80 3F.
    void F32(float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        I32(static_cast<int32_t>(b));
    }
    void F64(double d) {
        uint64_t b;
        std::memcpy(&b, &d, 8);
        I64(static_cast<int64_t>(b));
    }
    // The length goes first, seven bits per byte from the low end, with the high bit set while
    // more follow. A length of 200 gives C8 01: 200 & 0x7F is 0x48, plus 0x80, then the remaining
    // 1. The do-while makes an empty string write its single 0 byte. The length counts bytes, not
    // characters.
    void Text(const std::string& s) {
        size_t n = s.size();
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }

    // The root id has to equal the id of the record that holds the root object; Stream passes 1 to
    // both.
    void Header(int32_t rootId) {
        U8(0);
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
    }
    // The id given here is the one that class records name as their library, so the library should
    // be written before them.
    void Library(int32_t id, const std::string& name) {
        U8(12);
        I32(id);
        Text(name);
    }
    void End() { U8(11); }
    void Null() { U8(10); }
    void Reference(int32_t id) {
        U8(9);
        I32(id);
    }
    void String(int32_t id, const std::string& s) {
        U8(6);
        I32(id);
        Text(s);
    }
    // A boxed value carries its type: the record tag 8, then the primitive type code, then the raw
    // bytes. The codes are the ones Int32Member, BoolMember and SingleMember put in primitive, but
    // those members write the value bare because the class metadata already states the type.
    void BoxedInt32(int32_t v) {
        U8(8);
        U8(8);
        I32(v);
    }
    void BoxedBool(bool v) {
        U8(8);
        U8(1);
        U8(v ? 1 : 0);
    }
    void BoxedSingle(float v) {
        U8(8);
        U8(11);
        F32(v);
    }

    // A class record with member types; libraryId < 0 writes the system form.
    void Class(int32_t id, const std::string& name, const std::vector<MemberSpec>& members,
               int32_t libraryId = -1) {
        // The metadata comes as columns, not member by member: all names, then all type codes,
        // then the extra type details, and the values last. A raw primitive has no tag of its own,
        // so a reader can interpret the values only after it has seen every type.
        U8(libraryId < 0 ? 4 : 5);
        I32(id);
        Text(name);
        I32(static_cast<int32_t>(members.size()));
        for (const auto& m : members)
            Text(m.name);
        for (const auto& m : members)
            U8(m.binaryType);
        for (const auto& m : members) {
            // Only these types have details to add; strings (1) and plain objects (2) are complete
            // with their type code.
            if (m.binaryType == 0 || m.binaryType == 7) U8(m.primitive);
            if (m.binaryType == 3) Text(m.className);
            if (m.binaryType == 4) {
                Text(m.className);
                // A class-typed member must name a library even inside a system record that has
                // none, so it falls back to 2, the id Stream registers.
                I32(libraryId < 0 ? 2 : libraryId);
            }
        }
        if (libraryId >= 0) I32(libraryId);
        for (const auto& m : members)
            m.value(*this);
    }
    // A repeat of an earlier class's metadata with new values.
    void ClassWithId(int32_t id, int32_t metadataId, const std::vector<Writer>& values) {
        // Names and types are not repeated, so the values must match the members of the earlier
        // class in number and order, and that class must already be in the stream under
        // metadataId.
        U8(1);
        I32(id);
        I32(metadataId);
        for (const auto& v : values)
            v(*this);
    }
    // Each writer has to emit exactly one record, since the length written ahead is simply the
    // number of writers.
    void ObjectArray(int32_t id, const std::vector<Writer>& elements) {
        U8(16);
        I32(id);
        I32(static_cast<int32_t>(elements.size()));
        for (const auto& e : elements)
            e(*this);
    }
    // The element type code 1 is stated once and the elements follow as bare bytes, unlike in
    // ObjectArray, where each element brings its own record.
    void BoolArray(int32_t id, const std::vector<bool>& values) {
        U8(15);
        I32(id);
        I32(static_cast<int32_t>(values.size()));
        U8(1);
        for (bool b : values)
            U8(b ? 1 : 0);
    }
    // A typed single-dimension array of class elements.
    void ClassArray(int32_t id, const std::string& elementName,
                    const std::vector<Writer>& elements) {
        U8(7);
        I32(id);
        U8(0);
        I32(1);
        I32(static_cast<int32_t>(elements.size()));
        // The same code as binaryType 3 in MemberSpec, which is why the type name follows it
        // without a library id.
        U8(3);
        Text(elementName);
        for (const auto& e : elements)
            e(*this);
    }

    // ---- saved shapes ----
    static MemberSpec Int32Member(const std::string& name, int32_t v) {
        return {name, 0, 8, {}, [v](NrbfBuilder& b) { b.I32(v); }};
    }
    static MemberSpec SingleMember(const std::string& name, float v) {
        return {name, 0, 11, {}, [v](NrbfBuilder& b) { b.F32(v); }};
    }
    static MemberSpec BoolMember(const std::string& name, bool v) {
        return {name, 0, 1, {}, [v](NrbfBuilder& b) { b.U8(v ? 1 : 0); }};
    }
    static MemberSpec EnumMember(const std::string& name, const std::string& enumName, int32_t v) {
        // The id is drawn when the value is written, not when the member is described, so a
        // description can be built early without using up an id.
        return {name, 4, 0, enumName,
                [enumName, v](NrbfBuilder& b) { b.Enum(b.NewId(), enumName, v); }};
    }
    // An enum is stored as a class with one integer member called value__, in library 2. It
    // therefore takes a full record and an id, where a plain integer member takes four bytes.
    void Enum(int32_t id, const std::string& enumName, int32_t v) {
        Class(id, enumName, {Int32Member("value__", v)}, 2);
    }

    // A dictionary record with inline entries (key writer, value writer).
    void Dictionary(int32_t id, const std::string& name, const std::string& pairName,
                    const std::vector<std::pair<Writer, Writer>>& entries) {
        // The entry count doubles as the Version value, while HashSize stays 3 however many
        // entries there are.
        std::vector<MemberSpec> members = {
            Int32Member("Version", static_cast<int32_t>(entries.size())),
            {"Comparer", 3, 0, "System.Collections.Generic.GenericEqualityComparer`1",
             [](NrbfBuilder& b) {
                 b.Class(b.NewId(),
                         "System.Collections.Generic.GenericEqualityComparer`1[[System.String]]",
                         {});
             }},
            Int32Member("HashSize", 3),
            {"KeyValuePairs", 3, 0, pairName + "[]",
             [pairName, entries](NrbfBuilder& b) {
                 std::vector<Writer> pairs;
                 // Zero means that no pair has been written yet, which works because generated ids
                 // start at 100. The first pair writes the full class and stores its id; later
                 // pairs refer back to it. In a fresh builder the comparer takes 100, the array
                 // 101 and the first pair 102, so the second pair names 102 as its metadata.
                 int32_t metadata = 0;
                 for (const auto& entry : entries) {
                     const Writer& key = entry.first;
                     const Writer& value = entry.second;
                     // The metadata id is captured by reference so that all pairs share it. That
                     // is valid only because ClassArray runs these writers before the enclosing
                     // lambda returns; key and value are copied.
                     pairs.push_back([&metadata, pairName, key, value](NrbfBuilder& bb) {
                         int32_t pairId = bb.NewId();
                         if (metadata == 0) {
                             metadata = pairId;
                             bb.Class(pairId, pairName,
                                      {{"key", 2, 0, {}, key}, {"value", 2, 0, {}, value}});
                         } else {
                             bb.ClassWithId(pairId, metadata, {key, value});
                         }
                     });
                 }
                 b.ClassArray(b.NewId(), pairName, pairs);
             }},
        };
        Class(id, name, members);
    }

    // The id is taken on each run, so using the same writer twice yields two separate string
    // records.
    static Writer StringValue(const std::string& s) {
        return [s](NrbfBuilder& b) { b.String(b.NewId(), s); };
    }

    // The root map from module name to a field map from field name to a value writer.
    void ModuleMap(
        int32_t rootId,
        const std::vector<std::pair<std::string, std::vector<std::pair<std::string, Writer>>>>&
            modules,
        bool nullLastModule = false) {
        std::vector<std::pair<Writer, Writer>> moduleEntries;
        for (size_t i = 0; i < modules.size(); ++i) {
            const std::string& name = modules[i].first;
            const auto& fields = modules[i].second;
            // The fields are copied into the closure because it runs later, while Dictionary
            // writes the module's value.
            Writer fieldMap = [fields](NrbfBuilder& b) {
                std::vector<std::pair<Writer, Writer>> fieldEntries;
                for (const auto& [field, value] : fields)
                    fieldEntries.emplace_back(StringValue(field), value);
                b.Dictionary(
                    b.NewId(), FieldMapName(),
                    "System.Collections.Generic.KeyValuePair`2[[System.String],[System.Object]]",
                    fieldEntries);
            };
            // Only the value is replaced: the module name is still written as a key, now with a
            // null record in place of its field map. With no modules the flag has no effect.
            if (nullLastModule && i + 1 == modules.size())
                fieldMap = [](NrbfBuilder& b) { b.Null(); };
            moduleEntries.emplace_back(StringValue(name), fieldMap);
        }
        Dictionary(rootId, ModuleMapName(),
                   "System.Collections.Generic.KeyValuePair`2[[System.String],[Map]]",
                   moduleEntries);
    }

    // A complete stream: header, assembly library, root module map, end.
    static std::vector<uint8_t> Stream(
        const std::vector<std::pair<std::string, std::vector<std::pair<std::string, Writer>>>>&
            modules,
        bool nullLastModule = false) {
        // The fixed ids tie the parts together: 1 is both the header's root and the module map,
        // and 2 is the library that Enum and class-typed members refer to.
        NrbfBuilder b;
        b.Header(1);
        b.Library(2, kAssembly);
        b.ModuleMap(1, modules, nullLastModule);
        b.End();
        return b.bytes;
    }
};

}  // namespace Tolmek::SaveSystem::Json::testing
