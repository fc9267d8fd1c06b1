#pragma once

#include <string>

#include "engine/scene/component.hpp"

// The crash panel: takes the crash logger's first crash (also one recorded before the panel
// existed), marks the interface as holding an exception and keeps the game clock stopped.
class ExceptionPanel : public eng::Component {
  public:
    void Start() override;
    void Update() override;
    const std::string& ShownText() const { return shownText_; }
    bool IsShowing() const { return showing_; }

  private:
    void Show(const std::string& text);
    std::string shownText_;
    bool showing_ = false;
};
