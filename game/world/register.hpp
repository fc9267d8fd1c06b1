/*
 * Declares the single call that registers the world's components.
 */
#pragma once

void RegisterWorldComponents();
