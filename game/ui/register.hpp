/*
 * Declares the one call that registers the interface's components and script hooks.
 */
#pragma once

void RegisterUiComponents();
