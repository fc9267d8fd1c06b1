#pragma once

void RegisterPlayerComponents();
// The player manager with its authored tuning.
void RegisterPlayerManagerComponent();
