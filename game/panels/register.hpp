#pragma once

// Registers the world panels' component types and their state-snapshot section.
void RegisterPanelComponents();
