/*
 * Makes the player's component types known to the engine's component registry and ties each
 * authored field name to a class member. One entry point runs a helper for each area and also
 * calls the registration functions of neighbouring modules. Most fields are bound directly by
 * member pointer, while keys pass through a shared helper that turns key names into codes. The
 * strings are the contract with authored data: a member can be renamed freely, but changing its
 * string cuts off the data that uses it.
 */
#include "game/player/register.hpp"

#include "engine/anim/register.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/player/player_animator.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_camera.hpp"
#include "game/player/player_camera_pivot.hpp"
#include "game/player/player_combat_register.hpp"
#include "game/player/player_graphic_root.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_needs_register.hpp"
#include "game/player/player_presentation_register.hpp"
#include "game/player/player_ruiner_register.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/player/player_sound_register.hpp"
#include "game/player/player_spawner.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/rotation_corrector.hpp"
#include "game/player/teleport.hpp"

namespace {

// Keys are authored by name ("Space", "V").
template <class T>
void KeyField(eng::ComponentRegistry::Builder<T>& b, const std::string& name,
              eng::KeyCode T::*member, eng::KeyCode def) {
    // `def` goes only to the builder, as a key name, and is not written to the member here. Keep
    // it equal to the initialiser in the class, as with T for teleportButtonCode. The lambda
    // captures `member` by value because it can run after this function has returned.
    b.Custom(name, "key", eng::KeyName(def),
             [member](T& owner, const eng::Json& j, std::string& err) {
                 // A value that is not a string, such as 32, becomes None and is refused below
                 // like a bad name. This also means None itself cannot be authored to switch a key
                 // off.
                 const eng::KeyCode k =
                     j.is_string() ? eng::KeyFromName(j.get<std::string>()) : eng::KeyCode::None;
                 // The comma expression stores the message and then returns false, leaving the
                 // member with the value it had.
                 if (k == eng::KeyCode::None) return err = "expected a key name", false;
                 owner.*member = k;
                 return true;
             });
}

void RegisterBrain(eng::ComponentRegistry& r) {
    // The builder is kept in a variable because KeyField takes it by reference and so cannot be
    // part of a chain of Field calls.
    auto b = r.Register<PlayerBrain>("PlayerBrain");
    KeyField(b, "jumpButtonCode", &PlayerBrain::jumpButtonCode, eng::KeyCode::Space);
    KeyField(b, "attackButtonCode", &PlayerBrain::attackButtonCode, eng::KeyCode::V);
    KeyField(b, "pickDropButtonCode", &PlayerBrain::pickDropButtonCode, eng::KeyCode::E);
    KeyField(b, "eatButtonCode", &PlayerBrain::eatButtonCode, eng::KeyCode::R);
    KeyField(b, "undoButtonCode", &PlayerBrain::undoButtonCode, eng::KeyCode::Escape);
    b.Field("attackAssistTurnSpeed", &PlayerBrain::attackAssistTurnSpeed)
        .Field("attackAssistDuration", &PlayerBrain::attackAssistDuration)
        .Field("attackAssistMaxAngle", &PlayerBrain::attackAssistMaxAngle);
}

void RegisterMove(eng::ComponentRegistry& r) {
    using M = PlayerMove;
    // The strings copy the members' spelling, capitals included. ReduceNotFloorSpeed and
    // notFloorSpeedReduce are two separate fields that are easy to swap.
    r.Register<M>("PlayerMove")
        .Field("moveSpeed", &M::moveSpeed)
        .Field("ReduceNotFloorSpeed", &M::ReduceNotFloorSpeed)
        .Field("notFloorSpeedReduce", &M::notFloorSpeedReduce)
        .Field("floorMinY", &M::floorMinY)
        .Field("floorMaxY", &M::floorMaxY)
        .Field("rotSpeed", &M::rotSpeed)
        .Field("rotSpeedMod", &M::rotSpeedMod)
        .Field("gravity", &M::gravity)
        .Field("GroundMask", &M::GroundMask)
        .Field("SurfaceAlignMask", &M::SurfaceAlignMask)
        .Field("center", &M::center)
        .Field("maxGroundTiltAngle", &M::maxGroundTiltAngle)
        .Field("surfaceRotationLerpRate", &M::surfaceRotationLerpRate)
        .Field("maxFallSpeed", &M::maxFallSpeed)
        .Field("jumpHeight", &M::jumpHeight)
        .Field("jumpInterval", &M::jumpInterval)
        .Field("jumpSpeedMod", &M::jumpSpeedMod);
}

void RegisterCamera(eng::ComponentRegistry& r) {
    using P = PlayerCameraPivot;
    r.Register<P>("PlayerCameraPivot")
        .Field("autoPitchLimit", &P::autoPitchLimit)
        .Field("autoPitchMultiplier", &P::autoPitchMultiplier)
        .Field("rollFollowMultiplier", &P::rollFollowMultiplier)
        .Field("tiltToleranceAngle", &P::tiltToleranceAngle)
        .Field("tiltWeightFollowRate", &P::tiltWeightFollowRate)
        .Field("manualOrbitSpeed", &P::manualOrbitSpeed)
        .Field("manualOrbitRestoreRate", &P::manualOrbitRestoreRate);
    r.Register<PlayerCamera>("PlayerCamera")
        .Field("playerCameraPivot", &PlayerCamera::playerCameraPivot)
        .Field("playerTeleporter", &PlayerCamera::playerTeleporter)
        .Field("maskLayers", &PlayerCamera::maskLayers);
}

void RegisterBody(eng::ComponentRegistry& r) {
    using G = PlayerGraphicRoot;
    r.Register<G>("PlayerGraphicRoot")
        .Field("positionLerpRate", &G::positionLerpRate)
        .Field("horizontalRotationLerpRate", &G::horizontalRotationLerpRate)
        .Field("tiltRotationSpringFreq", &G::tiltRotationSpringFreq)
        .Field("graphicRoot", &G::graphicRoot)
        .Field("graphicAnchor", &G::graphicAnchor)
        .Field("particlesRoot", &G::particlesRoot);
    using C = RotationCorrector;
    // PlayerMove also registers `center` and `GroundMask`. These are bound to this class's own
    // members, so tuning one component leaves the other as it was.
    r.Register<C>("RotationCorrector")
        .Field("center", &C::center)
        .Field("rotateLimit", &C::rotateLimit)
        .Field("lerpSpeed", &C::lerpSpeed)
        .Field("CorrectionMask", &C::CorrectionMask)
        .Field("GroundMask", &C::GroundMask)
        .Field("maxAngle", &C::maxAngle);
    using S = PlayerSpawner;
    // Spawn points and locations go in pairs: transitionSpawn with transitionLoc,
    // outsideHouseSpawn with outsideLoc, insideHouseSpawn with insideLoc. Change both together, or
    // the player would stand in one place while the game records another. mainHomeExit refers to a
    // teleport and has no partner field here.
    r.Register<S>("PlayerSpawner")
        .Field("playerTemplate", &S::playerTemplate)
        .Field("mainHomeExit", &S::mainHomeExit)
        .Field("transitionSpawn", &S::transitionSpawn)
        .Field("transitionLoc", &S::transitionLoc)
        .Field("outsideHouseSpawn", &S::outsideHouseSpawn)
        .Field("outsideLoc", &S::outsideLoc)
        .Field("insideHouseSpawn", &S::insideHouseSpawn)
        .Field("insideLoc", &S::insideLoc);
}

void RegisterSleeper(eng::ComponentRegistry& r) {
    using S = PlayerSleeper;
    auto b = r.Register<S>("PlayerSleeper");
    b.Field("cheerfulDecInterval", &S::cheerfulDecInterval)
        .Field("cheerfulDecValue", &S::cheerfulDecValue)
        .Field("HoleMask", &S::HoleMask);
    // The default keys in this file are Space, V, E, R, Escape, Z, T and C, so no two actions
    // share one. KeyField looks at one key at a time and does not compare them, so pick an unused
    // key when adding an action.
    KeyField(b, "sleepButtonCode", &S::sleepButtonCode, eng::KeyCode::Z);
}

void RegisterTeleports(eng::ComponentRegistry& r) {
    auto b = r.Register<PlayerTeleporter>("PlayerTeleporter");
    KeyField(b, "teleportButtonCode", &PlayerTeleporter::teleportButtonCode, eng::KeyCode::T);
    KeyField(b, "sceneChangeButtonCode", &PlayerTeleporter::sceneChangeButtonCode, eng::KeyCode::C);
    // PlayerTeleporter looks for this type and the two below on the objects it touches. A teleport
    // whose teleportOut is left empty takes nobody, and teleportOutLocation has to describe the
    // place where teleportOut stands, since it becomes the player's location on arrival.
    r.Register<Teleport>("Teleport")
        .Field("teleportOut", &Teleport::teleportOut)
        .Field("teleportOutLocation", &Teleport::teleportOutLocation);
    r.Register<LocationTrigger>("LocationTrigger").Field("location", &LocationTrigger::location);
    // Has no fields to author: PlayerTeleporter only asks whether the component is there and works
    // out the destination from the player's current location.
    r.Register<SceneChangeTrigger>("SceneChangeTrigger");
}

// The player template carries an animator beside its animation driver.
void RegisterAnimator(eng::ComponentRegistry& r) {
    // The template needs the engine's animation types as well as PlayerAnimator, so both are
    // registered before it is loaded.
    eng::RegisterAnimComponents();
    using A = PlayerAnimator;
    r.Register<A>("PlayerAnimator")
        .Field("extraIdleMaxTiltAngle", &A::extraIdleMaxTiltAngle)
        .Field("idleAnimations", &A::idleAnimations);
}

}  // namespace

// Has to run before loading any scene or template that names these components. Types are not
// discovered by themselves, so a new player component needs a registration reached from here.
void RegisterPlayerComponents() {
    RegisterPlayerManagerComponent();
    // Held by reference so that the helpers fill the shared registry and not a copy of it.
    auto& r = eng::ComponentRegistry::Get();
    RegisterBrain(r);
    RegisterMove(r);
    RegisterCamera(r);
    RegisterBody(r);
    RegisterSleeper(r);
    RegisterPlayerNeedsComponents();
    RegisterTeleports(r);
    RegisterPlayerCombatComponents();
    RegisterAnimator(r);
    RegisterPlayerSoundComponents();
    RegisterRuiningComponents();
    RegisterPlayerPresentationComponents();
}
