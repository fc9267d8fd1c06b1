#pragma once

// Registers the foundation's component types with the component registry.
void RegisterFoundationComponents();
