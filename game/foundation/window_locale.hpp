#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/contracts/save_contracts.hpp"
#include "game/foundation/locale_string.hpp"

// Shows the localised texts of a window's labels once progress is loaded, and sets every label
// again, in list order, whenever the language changes. Labels are reached through a text setter
// so this component does not depend on the interface widgets: set in code, or, for an authored
// label object, the label writer the interface installs. Its language subscriptions end when it
// is destroyed.
class WindowLocale : public eng::Component {
  public:
    // Writes a text into the label on an object (or below it); false when it has none.
    using LabelWriter = std::function<bool(eng::GameObject&, const std::string&)>;

    struct LocaleObject {
        LocaleObject() = default;
        LocaleObject(std::function<void(const std::string&)> setter, Tolmek::LocaleString s)
            : text(std::move(setter)), localeString(std::move(s)) {}
        std::function<void(const std::string&)> text;
        Tolmek::LocaleString localeString;
        // The authored label ("text"): written through the installed label writer.
        eng::Ref<eng::GameObject> label;
        void UpdateValue() const;
    };

    std::vector<LocaleObject> localeObjs;

    // Called once by the interface bootstrap.
    void OnInitializeUI();
    void Init();
    void OnDataLoaded(bool loaded);
    bool IsInitialized() const { return initialized_; }

    void OnDestroy() override;

    static void SetLabelWriter(LabelWriter writer);

  private:
    eng::Connection dataLoaded_;
    eng::ConnectionList languageConnections_;
    bool initialized_ = false;
};

// Authored as {"text": <label object reference>, "localeString": <locale key or texts>}.
template <>
struct eng::FieldTraits<WindowLocale::LocaleObject> {
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() { return "locale label"; }
    static bool Read(const Json& j, WindowLocale::LocaleObject& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("text", out.label) && r.Read("localeString", out.localeString) && r.Done();
    }
    static Json Write(const WindowLocale::LocaleObject& v) {
        return {{"text", FieldTraits<eng::Ref<eng::GameObject>>::Write(v.label)},
                {"localeString", FieldTraits<Tolmek::LocaleString>::Write(v.localeString)}};
    }
};
