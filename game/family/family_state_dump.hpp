#pragma once

class FamilyManager;

// The "family" section of the state snapshot: the saved records, the satiety and the candidates.
void RegisterFamilyStateDump(FamilyManager& family);
void UnregisterFamilyStateDump(FamilyManager& family);
