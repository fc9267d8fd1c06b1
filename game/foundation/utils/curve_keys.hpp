#pragma once

#include <vector>

// The keys of an authored curve of straight lines, and the walk over them that both the
// interface's bar curves and the player's sound curves read.
struct CurveKey {
    float time = 0;
    float value = 0;
};

// Sorts the keys by time, keeping the authored order of equal times.
void SortCurveKeys(std::vector<CurveKey>& keys);

// The value at `time` over keys sorted by time: straight lines between keys, held flat before the
// first key and after the last; `whenEmpty` with no keys.
float EvaluateCurveKeys(const std::vector<CurveKey>& keys, float time, float whenEmpty);
