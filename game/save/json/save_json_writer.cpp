/*
 * Appends JSON text to one string while keeping a stack with a member count for each open object
 * or array. Each value first passes through BeforeValue, which either uses up a pending key or has
 * Separate add the comma and line break. The Begin methods push a count and Close pops it, so the
 * stack's depth also gives the indentation. Value walks a parsed tree through these same methods,
 * and Position with Rewind undoes output back to a saved point.
 */
#include "game/save/json/save_json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/core/utf8.hpp"
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

constexpr std::string_view kNull = "null";
constexpr std::string_view kHex = "0123456789abcdef";

template <class I>
void AppendInteger(std::string& out, I value) {
    // 24 characters hold any 64-bit integer: the longest, signed or unsigned, takes 20.
    std::array<char, 24> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// The escape of a byte that the tree's dump escapes, or 0 for one it copies.
char ShortEscape(unsigned char c) {
    switch (c) {
        case '\b':
            return 'b';
        case '\t':
            return 't';
        case '\n':
            return 'n';
        case '\f':
            return 'f';
        case '\r':
            return 'r';
        case '"':
            return '"';
        case '\\':
            return '\\';
        default:
            return 0;
    }
}

}  // namespace

SaveJsonWriter::SaveJsonWriter(bool indented, size_t reserve) : indented_(indented) {
    out_.reserve(reserve);
}

// A top-level value has no open container and gets no separator. The count is tested before it
// goes up, so only the second and later members get a comma. With two containers open, a member is
// indented by four spaces.
void SaveJsonWriter::Separate() {
    if (members_.empty()) return;
    if (members_.back()++ > 0) out_ += ',';
    if (indented_) {
        out_ += '\n';
        out_.append(2 * members_.size(), ' ');
    }
}

// After a key the separator is already written and the member counted; calling Separate again
// would put a comma between key and value.
void SaveJsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
    } else {
        Separate();
    }
}

void SaveJsonWriter::Close(char bracket) {
    // Needs an open container. The count is read before the pop, and the indentation after it, so
    // the bracket lines up with the line that opened it. A count of 0 keeps "{}" and "[]" on one
    // line.
    const size_t members = members_.back();
    members_.pop_back();
    if (members > 0 && indented_) {
        out_ += '\n';
        out_.append(2 * members_.size(), ' ');
    }
    out_ += bracket;
}

void SaveJsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    members_.push_back(0);
}

void SaveJsonWriter::EndObject() {
    Close('}');
}

void SaveJsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    members_.push_back(0);
}

void SaveJsonWriter::EndArray() {
    Close(']');
}

void SaveJsonWriter::Key(std::string_view key) {
    Separate();
    Escaped(key);
    out_ += indented_ ? ": " : ":";
    afterKey_ = true;
}

void SaveJsonWriter::Null() {
    BeforeValue();
    out_ += kNull;
}

void SaveJsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void SaveJsonWriter::Integer(int64_t value) {
    BeforeValue();
    AppendInteger(out_, value);
}

void SaveJsonWriter::Unsigned(uint64_t value) {
    BeforeValue();
    AppendInteger(out_, value);
}

void SaveJsonWriter::Number(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        out_ += kNull;
        return;
    }
    std::array<char, 64> buffer;
    // The library's own routine, not std::to_chars, because it writes 1.0 as "1.0" where the
    // standard one gives "1", which would read back as an integer. It requires a finite value,
    // hence the test above.
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out_.append(buffer.data(), end);
}

void SaveJsonWriter::String(std::string_view value) {
    BeforeValue();
    Escaped(value);
}

void SaveJsonWriter::Float(float value) {
    // Must come before Number, which would write null for these values.
    if (auto special = SpecialFloatText(value)) return String(*special);
    Number(FloatJsonNumber(value));
}

void SaveJsonWriter::Double(double value) {
    if (auto special = SpecialFloatText(value)) return String(*special);
    Number(value);
}

// Copies unescaped stretches in one piece; `copied` marks the first byte not yet written. For a"b
// the quote at index 1 flushes a, sets `copied` to 2 and writes the escape, and the final append
// adds b.
void SaveJsonWriter::Escaped(std::string_view text) {
    out_ += '"';
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes of multi-byte characters do not compare as negative and get
        // escaped as control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out_.append(text.substr(copied, i - copied));
        copied = i + 1;
        if (char escape = ShortEscape(c)) {
            out_ += '\\';
            out_ += escape;
        } else {
            out_ += "\\u00";
            out_ += kHex[c >> 4];
            out_ += kHex[c & 0xF];
        }
    }
    out_.append(text.substr(copied));
    out_ += '"';
}

void SaveJsonWriter::Value(const JsonValue& value) {
    switch (value.type()) {
        case JsonValue::value_t::object:
            BeginObject();
            for (const auto& [key, member] : value.items()) {
                Key(key);
                Value(member);
            }
            EndObject();
            break;
        case JsonValue::value_t::array:
            BeginArray();
            for (const JsonValue& element : value)
                Value(element);
            EndArray();
            break;
        case JsonValue::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            // A throw here leaves the containers opened so far in the buffer and on the stack;
            // Rewind to an earlier Mark removes both.
            RequireValidUtf8(text);
            String(text);
            break;
        }
        case JsonValue::value_t::boolean:
            Bool(value.get<bool>());
            break;
        case JsonValue::value_t::number_integer:
            Integer(value.get<int64_t>());
            break;
        case JsonValue::value_t::number_unsigned:
            Unsigned(value.get<uint64_t>());
            break;
        case JsonValue::value_t::number_float:
            Number(value.get<double>());
            break;
        case JsonValue::value_t::null:
        case JsonValue::value_t::binary:
        case JsonValue::value_t::discarded:
            Null();
            break;
    }
}

SaveJsonWriter::Mark SaveJsonWriter::Position() const {
    return {out_.size(), members_.size(), members_.empty() ? 0 : members_.back(), afterKey_};
}

// Works only while the containers open at the Mark are still open, since a popped count cannot be
// brought back. Saving the innermost count is enough: the outer ones cannot change until that
// container closes.
void SaveJsonWriter::Rewind(const Mark& mark) {
    out_.resize(mark.size);
    members_.resize(mark.depth);
    if (!members_.empty()) members_.back() = mark.members;
    afterKey_ = mark.afterKey;
}

}  // namespace Tolmek::SaveSystem::Json
