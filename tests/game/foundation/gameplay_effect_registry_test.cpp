/*
 * Checks a registry that keeps the gameplay effects granted by each source key and reports an
 * effect as held while at least one source still grants it. The registry is static and outlives a
 * test, so the fixture clears it after each one. The tests apply, replace and withdraw lists by
 * source and query the result.
 */
#include "game/foundation/gameplay_effect_registry.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace {

using E = GameplayEffectType;

class GameplayEffectRegistryTest : public ::testing::Test {
  protected:
    void TearDown() override { GameplayEffectRegistry::Clear(); }
};

TEST_F(GameplayEffectRegistryTest, EffectHeldWhileAnySourceGrantsIt) {
    EXPECT_FALSE(GameplayEffectRegistry::Has(E::Invulnerable));
    GameplayEffectRegistry::Apply("Skin:Ghost", {E::Invulnerable, E::CannotDealDamage});
    GameplayEffectRegistry::Apply("Building:Mousetrap", {E::Invulnerable});
    GameplayEffectRegistry::Remove("Skin:Ghost");
    EXPECT_TRUE(GameplayEffectRegistry::Has(E::Invulnerable));
    EXPECT_FALSE(GameplayEffectRegistry::Has(E::CannotDealDamage));
    // A null list withdraws the source just as Remove does, and this was the last one granting
    // Invulnerable.
    GameplayEffectRegistry::Apply("Building:Mousetrap", nullptr);
    EXPECT_FALSE(GameplayEffectRegistry::Has(E::Invulnerable));
}

TEST_F(GameplayEffectRegistryTest, ReapplyWithdrawsDroppedEffectFromThisSourceOnly) {
    GameplayEffectRegistry::Apply("a", {E::CatsIgnorePlayer, E::EnemiesIgnorePlayerDetection});
    GameplayEffectRegistry::Apply("b", {E::CatsIgnorePlayer});
    // Applying again replaces the list of "a" instead of adding to it. CatsIgnorePlayer stays held
    // only because "b" grants it too.
    GameplayEffectRegistry::Apply("a", {E::EnemiesIgnorePlayerDetection});
    EXPECT_TRUE(GameplayEffectRegistry::Has(E::CatsIgnorePlayer));
    GameplayEffectRegistry::Remove("b");
    EXPECT_FALSE(GameplayEffectRegistry::Has(E::CatsIgnorePlayer));
    EXPECT_TRUE(GameplayEffectRegistry::Has(E::EnemiesIgnorePlayerDetection));
}

TEST_F(GameplayEffectRegistryTest, InvalidAndDuplicateEntriesAreLoggedAndBlankKeysRejected) {
    eng::LogCapture logs;
    GameplayEffectRegistry::Apply("s", {E::Invulnerable, E::None, E::Invulnerable});
    EXPECT_TRUE(GameplayEffectRegistry::Has(E::Invulnerable));
    // Rows count from zero: None is at index 1 and the repeat at index 2. Neither keeps the valid
    // first row from taking effect.
    EXPECT_TRUE(logs.Contains("Gameplay effects: source 's' has invalid effect '0' at row 1.",
                              eng::LogType::Error));
    EXPECT_TRUE(
        logs.Contains("Gameplay effects: source 's' has duplicate effect 'Invulnerable' at row 2.",
                      eng::LogType::Error));
    EXPECT_THROW(GameplayEffectRegistry::Apply("   ", {}), std::invalid_argument);
    EXPECT_THROW(GameplayEffectRegistry::Remove("   "), std::invalid_argument);
}

}  // namespace
