#pragma once

#include <cstddef>
#include <vector>

#include "game/save/json/save_record.hpp"

namespace Tolmek::SaveSystem::Json {

// Reads JSON values into existing objects: members present in the value are overwritten, lists
// are appended to, other members keep their values; JSON null is skipped.
class JsonPopulateService {
  public:
    JsonPopulateService() = default;
    explicit JsonPopulateService(SaveJsonSettings settings) : settings_(settings) {}

    template <class T>
    void Populate(const JsonValue& json, T& existing) const {
        if (json.is_null()) return;
        SaveValueTraits<T>::Populate(json, existing, settings_);
    }

    // For each element i of the incoming array: populates target[i] when it exists; otherwise
    // populates create(i, element) and appends it only when `autoAdd` is set. Nothing happens
    // when there is no incoming array.
    template <class T, class Factory>
    void MergeByIndex(const JsonValue* incoming, std::vector<T>& target, Factory create,
                      bool autoAdd) const {
        if (!incoming || !incoming->is_array()) return;
        for (size_t i = 0; i < incoming->size(); ++i) {
            const JsonValue& element = (*incoming)[i];
            if (i < target.size()) {
                Populate(element, target[i]);
            } else {
                T made = create(i, element);
                Populate(element, made);
                if (autoAdd) target.push_back(std::move(made));
            }
        }
    }

    const SaveJsonSettings& Settings() const { return settings_; }

  private:
    SaveJsonSettings settings_;
};

}  // namespace Tolmek::SaveSystem::Json
