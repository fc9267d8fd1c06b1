/*
 * Registers component types and their named fields with the component registry, then hands over to
 * the utilities' own registration.
 */
#include "game/foundation/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/foundation/tolmek_logger.hpp"
#include "game/foundation/utils/register.hpp"
#include "game/foundation/window_locale.hpp"

void RegisterFoundationComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<TolmekLogger>("TolmekLogger");
    // Each string is the name under which the registry knows the type or field, separate from the
    // C++ identifier, so renaming a member leaves its registered name unchanged until the string
    // is edited too.
    r.Register<DamageTaker>("DamageTaker")
        .Field("maxHealth", &DamageTaker::maxHealth)
        .Field("curHealth", &DamageTaker::curHealth)
        .Field("dieInterval", &DamageTaker::dieInterval)
        .Field("takeDamageTriggersNames", &DamageTaker::takeDamageTriggersNames)
        .Field("dieTriggersNames", &DamageTaker::dieTriggersNames)
        .Field("dieClip", &DamageTaker::dieClip);
    r.Register<WindowLocale>("WindowLocale").Field("localeObjs", &WindowLocale::localeObjs);
    r.Register<SocialAuthenticator>("SocialAuthenticator");
    RegisterFoundationUtilsComponents();
}
