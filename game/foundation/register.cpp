#include "game/foundation/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/foundation/tolmek_logger.hpp"

void RegisterFoundationComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<TolmekLogger>("TolmekLogger");
}
