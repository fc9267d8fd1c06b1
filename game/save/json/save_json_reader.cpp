#include "game/save/json/save_json_reader.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/json_depth.hpp"
#include "game/save/json/save_exceptions.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

// Builds the document from the parser's events. Each object keeps an index of its keys while it
// is open, so a key is placed in constant time instead of by a search over the earlier keys.
class DocumentBuilder {
  public:
    using number_integer_t = JsonValue::number_integer_t;
    using number_unsigned_t = JsonValue::number_unsigned_t;
    using number_float_t = JsonValue::number_float_t;
    using string_t = JsonValue::string_t;
    using binary_t = JsonValue::binary_t;

    JsonValue Take() { return std::move(root_); }

    bool null() { return Scalar(nullptr); }
    bool boolean(bool value) { return Scalar(value); }
    bool number_integer(number_integer_t value) { return Scalar(value); }
    bool number_unsigned(number_unsigned_t value) { return Scalar(value); }
    bool number_float(number_float_t value, const string_t&) { return Scalar(value); }
    bool string(string_t& value) { return Scalar(std::move(value)); }
    bool binary(binary_t&) { return Scalar(nullptr); }

    bool start_object(size_t) {
        JsonValue& object = Put(JsonValue::object());
        open_.push_back({&object, std::make_unique<JsonObjectWriter>(object)});
        return true;
    }
    bool key(string_t& key) {
        Count();
        pendingKey_ = &(*open_.back().writer)[std::move(key)];
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(size_t) {
        JsonValue& array = Put(JsonValue::array());
        open_.push_back({&array, nullptr});
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }

    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        throw SaveJsonReaderException(e.what());
    }

  private:
    struct Open {
        JsonValue* container;
        std::unique_ptr<JsonObjectWriter> writer;  // objects only
    };

    void Count() {
        if (++members_ > kMaxJsonMembers) throw SaveJsonReaderException(TooManyMembersMessage());
    }

    template <class V>
    bool Scalar(V&& value) {
        Put(std::forward<V>(value));
        return true;
    }

    // The new value goes where the parser stands: the root, the last key read, or the end of
    // the open array. A container's children are added only while it is the innermost one
    // open, so the references held for the outer ones stay valid.
    template <class V>
    JsonValue& Put(V&& value) {
        if (open_.empty()) {
            root_ = JsonValue(std::forward<V>(value));
            return root_;
        }
        if (!open_.back().writer) {
            Count();
            JsonValue& array = *open_.back().container;
            array.push_back(JsonValue(std::forward<V>(value)));
            return array.back();
        }
        *pendingKey_ = JsonValue(std::forward<V>(value));
        return *pendingKey_;
    }

    JsonValue root_;
    std::vector<Open> open_;
    JsonValue* pendingKey_ = nullptr;
    size_t members_ = 0;
};

}  // namespace

JsonObjectWriter::JsonObjectWriter(JsonValue& object)
    : members_((object.is_object() ? object : object = JsonValue::object())
                   .get_ref<JsonValue::object_t&>()) {
    index_.reserve(members_.size());
    for (size_t i = 0; i < members_.size(); ++i)
        index_.emplace((members_.begin() + i)->first, i);
}

JsonValue& JsonObjectWriter::operator[](std::string key) {
    auto [it, added] = index_.emplace(std::move(key), members_.size());
    if (!added) return (members_.begin() + it->second)->second;
    // The vector's own insertion: the map's would search every earlier key again.
    members_.JsonValue::object_t::Container::emplace_back(it->first, nullptr);
    return members_.back().second;
}

std::string TooManyMembersMessage() {
    return "The save holds more than " + std::to_string(kMaxJsonMembers) +
           " keys and array members.";
}

JsonValue ParseJsonText(std::string_view text) {
    if (!eng::JsonNestingWithin(text, kMaxJsonDepth)) {
        throw SaveJsonReaderException("The reader's MaxDepth of " + std::to_string(kMaxJsonDepth) +
                                      " has been exceeded.");
    }
    DocumentBuilder builder;
    try {
        JsonValue::sax_parse(text.begin(), text.end(), &builder);
    } catch (const JsonValue::exception& e) {
        throw SaveJsonReaderException(e.what());
    }
    return builder.Take();
}

}  // namespace Tolmek::SaveSystem::Json
