#include "game/player/register.hpp"

void RegisterPlayerComponents() {
    RegisterPlayerManagerComponent();
}
