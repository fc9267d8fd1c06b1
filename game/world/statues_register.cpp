/*
 * Registers the statues, the hole entrance and the help arrows with their authored fields. The
 * work is layered: RegisterLeveled binds what stored-level buildings share and returns the
 * builder, and RegisterStatue adds the model, so another statue kind with no fields of its own
 * needs just one more call.
 */
#include "game/world/statues_register.hpp"

#include <vector>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/world/hole_entrance.hpp"
#include "game/world/hole_help_arrows.hpp"
#include "game/world/statue.hpp"

// Authored condition lists are read as the other buildings read them.
void from_json(const eng::Json& j, GameConditionList& l);

namespace {

using GameObjectRef = eng::Ref<eng::GameObject>;

// The fields every building with a stored level shares, bound to the kind `K`.
template <class K>
eng::ComponentRegistry::Builder<K> RegisterLeveled(const char* name) {
    // Naming an inherited member through its base gives a pointer to a member of the base; the
    // casts turn it into a member of K, so K must derive from StoredLevelBuilding.
    auto builder = eng::ComponentRegistry::Get().Register<K>(name);
    builder
        .Field("type",
               static_cast<StoredLevelBuilding::ConstructionType K::*>(&StoredLevelBuilding::type))
        .Field("conditionsForUpgrade", static_cast<std::vector<GameConditionList> K::*>(
                                           &StoredLevelBuilding::conditionsForUpgrade));
    return builder;
}

template <class K>
void RegisterStatue(const char* name) {
    RegisterLeveled<K>(name).Field("myMeshObj",
                                   static_cast<GameObjectRef K::*>(&Statue::myMeshObj));
}

}  // namespace

void RegisterStatueComponents() {
    RegisterStatue<Statue>("Statue");
    RegisterStatue<WaterStorageStatue>("WaterStorageStatue");
    RegisterStatue<SquirrelStatue>("SquirrelStatue");
    RegisterStatue<TreeStatue>("TreeStatue");
    RegisterStatue<HeartStatue>("HeartStatue");
    RegisterStatue<SpoungeDuckToyStatue>("SpoungeDuckToyStatue");
    RegisterStatue<MoneybagStatue>("MoneybagStatue");
    RegisterStatue<MousetrapStatue>("MousetrapStatue");
    // Takes the shared fields but has no single statue model, so it adds its own myBuildObjs
    // instead.
    RegisterLeveled<HoleEntrance>("HoleEntrance").Field("myBuildObjs", &HoleEntrance::myBuildObjs);
    eng::ComponentRegistry::Get()
        .Register<HoleHelpArrows>("HoleHelpArrows")
        .Field("forestHoleMask", &HoleHelpArrows::forestHoleMask);
}
