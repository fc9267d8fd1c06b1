/*
 * Declares the one call that registers the progression components with the engine.
 */
#pragma once

void RegisterProgressionComponents();
