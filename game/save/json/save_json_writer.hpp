#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/json/save_json_value.hpp"

namespace Tolmek::SaveSystem::Json {

// Writes JSON text straight into one buffer, byte for byte as the parsed-value tree's own dump
// writes the same values: indented with two spaces per level and "\n", or without any blanks;
// empty objects and arrays as "{}" and "[]"; floating-point numbers in the tree's shortest form
// ("1.0", "1e+20") and non-finite ones as null; strings with only '"', '\\' and the control
// characters escaped. The caller keeps the nesting well formed and passes valid UTF-8 to Key and
// String. A Mark taken before a value lets a failed value be taken back whole.
class SaveJsonWriter {
  public:
    explicit SaveJsonWriter(bool indented, size_t reserve = 0);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The next member's key; its value follows.
    void Key(std::string_view key);

    void Null();
    void Bool(bool value);
    void Integer(int64_t value);
    void Unsigned(uint64_t value);
    void Number(double value);
    void String(std::string_view value);
    // A save value: NaN and the infinities as their strings (FloatToJson, DoubleToJson).
    void Float(float value);
    void Double(double value);
    // A parsed value as it stands (it holds no binary values); throws SaveJsonException for a
    // string that is not UTF-8.
    void Value(const JsonValue& value);

    struct Mark {
        size_t size = 0;
        size_t depth = 0;
        size_t members = 0;
        bool afterKey = false;
    };
    Mark Position() const;
    void Rewind(const Mark& mark);

    const std::string& Text() const { return out_; }
    std::string Take() { return std::move(out_); }

  private:
    void BeforeValue();
    void Separate();
    void Close(char bracket);
    void Escaped(std::string_view text);

    std::string out_;
    std::vector<size_t> members_;  // per open object or array
    bool indented_;
    bool afterKey_ = false;
};

}  // namespace Tolmek::SaveSystem::Json
