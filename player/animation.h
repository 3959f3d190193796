// Animated uniforms and the camera: evaluates a section's tracks at a
// section-local beat into trackValues and the view matrix, and builds the
// frustum matrix from the client size. Main thread; allocates nothing.
#pragma once

#include "player/player_state.h"

namespace player {

// Evaluates the section's records of the key tables in use (the built ones
// unless useKeyTables replaced them).
void evaluateSectionTracks(PlayerState& state, int section, float localBeat);

// Live key edits: evaluateSectionTracks reads these records (laid out as
// kUniformTracks) and key floats from now on; null restores the built ones.
// The caller keeps them alive while in use.
void useKeyTables(const UniformTrack* tracks, const float* keys);
void buildFrustum(PlayerState& state, int clientWidth, int clientHeight);

// One component of a track: the run of keyFloatCount / 4 keys at keyOffset
// in kKeyTable, evaluated at localBeat.
float evaluateTrackComponent(int keyOffset, int keyFloatCount, float localBeat);

// The same on any run of keys {in-tangent, time, value, out-tangent}.
float evaluateKeyRun(const float* keys, int keyFloatCount, float localBeat);

// evaluateSectionTracks over any track records: `keys` is their key table and
// `names` maps a record's name index to its text.
void evaluateTracks(PlayerState& state, const UniformTrack* tracks, int count, const float* keys,
                    const char* const* names, float localBeat);

}  // namespace player
