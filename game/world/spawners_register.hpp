#pragma once

// The spawn points, the spawners and the state-snapshot sections of seasons and spawned items.
void RegisterSpawnerComponents();
