#pragma once

// Binds every contract of the game to the manager that implements it; safe to call again.
void BindGameContracts();
