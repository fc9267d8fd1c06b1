#pragma once

// Registers the holes manager and its bonus tables with their authored fields.
void RegisterHolesComponents();
