#pragma once

// Registers the components of the world's places: explore areas and the player's explorer, the
// first-visit rewarder, the golden-cheese user, the colour post effect and the
// underground look of a scene.
void RegisterPlacesComponents();
