#pragma once

// Registers the developer and marker components of the foundation utilities with the component
// registry.
void RegisterFoundationUtilsComponents();
