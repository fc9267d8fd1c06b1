/*
 * Makes the player's presentation components known to the component registry, each under the name
 * and with the fields that authored data may set. The public function fetches the one registry and
 * hands it to two file-local helpers, while types without authored fields are registered in place.
 * Plain fields are bound by member pointer. Values that need parsing go through a lambda that
 * writes into the component and reports bad input by returning false with an error text.
 */
#include "game/player/player_presentation_register.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/player/character_pick_slot.hpp"
#include "game/player/character_skin_graphic.hpp"
#include "game/player/item_hold_registry_debug_view.hpp"
#include "game/player/player_hide.hpp"
#include "game/player/player_model_swap_tester.hpp"
#include "game/player/player_skin.hpp"

namespace {

void RegisterSkinGraphic(eng::ComponentRegistry& r) {
    using G = CharacterSkinGraphic;
    r.Register<G>("CharacterSkinGraphic")
        .Field("_pickSlotBone", &G::_pickSlotBone)
        .Custom("partColors", "part colours", eng::Json::array(),
                [](G& g, const eng::Json& j, std::string& err) {
                    // The default is an empty array. `ReadPartColors` decides whether the value is
                    // accepted, and its answer and error text are passed on unchanged.
                    return G::ReadPartColors(j, g.partColors, err);
                });
}

void RegisterDeveloperViews(eng::ComponentRegistry& r) {
    using V = ItemHoldRegistryDebugView;
    r.Register<V>("ItemHoldRegistryDebugView")
        .Field("isVisualizeWorld", &V::isVisualizeWorld)
        .Field("sphereSize", &V::sphereSize)
        .Field("labelYOffset", &V::labelYOffset)
        .Field("maxDrawDistance", &V::maxDrawDistance)
        .Custom("toggleKey", "key", eng::KeyName(eng::KeyCode::F8),
                [](V& v, const eng::Json& j, std::string& err) {
                    // Anything but a string becomes `None` without a conversion attempt, so a
                    // number, say, ends in the same error as an unknown key name.
                    const eng::KeyCode k =
                        j.is_string() ? eng::KeyFromName(j.get<std::string>()) : eng::KeyCode::None;
                    // The comma sets the error and then yields false. `toggleKey` is assigned only
                    // past this line, so a refused value leaves it as it was.
                    if (k == eng::KeyCode::None) return err = "expected a key name", false;
                    v.toggleKey = k;
                    return true;
                });
    using T = PlayerModelSwapTester;
    r.Register<T>("PlayerModelSwapTester")
        .Field("models", &T::models)
        .Field("swapInterval", &T::swapInterval)
        .Field("speed", &T::speed);
}

}  // namespace

void RegisterPlayerPresentationComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<PlayerSkin>("PlayerSkin");
    r.Register<CharacterPickSlot>("CharacterPickSlot");
    r.Register<PlayerHide>("PlayerHide");
    RegisterSkinGraphic(r);
    RegisterDeveloperViews(r);
}
