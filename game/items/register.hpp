#pragma once

// Item, food and world pickup components; installs the hold registry's release at scene
// transitions.
void RegisterWorldItemComponents();
