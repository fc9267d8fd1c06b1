#include "game/ui/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/ui/exception_panel.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/ui_manager.hpp"

void RegisterUiComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<UIManager>("UIManager");
    r.Register<UIBootstrap>("UIBootstrap");
    r.Register<ExceptionPanel>("ExceptionPanel");
}
