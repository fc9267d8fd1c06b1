/*
 * Declares the one call that registers the creature components.
 */
#pragma once

void RegisterCreatureComponents();
