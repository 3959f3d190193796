// Key evaluation and the camera matrices, in single precision with the
// operation order fixed: this file is compiled without contraction into fused
// multiply-adds, so every frame's uniforms are the same on every machine.
#include "player/animation.h"

#include <cmath>

#include "shaders/string_table.h"

namespace player {

namespace {

// Single-precision pi / 2: cosines are taken as sin(angle + kHalfPi).
constexpr float kHalfPi = 1.5707964f;

bool sameNameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
    const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
}

using Matrix3 = float[3][3];

void multiply(const Matrix3& a, const Matrix3& b, Matrix3& out) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

// P = Y(yaw) * X(pitch) * Z(roll), rows written to m[4i + j].
void writeRotation(float pitch, float yaw, float roll, float* m) {
  const float sa = std::sin(pitch), ca = std::sin(pitch + kHalfPi);
  const float sb = std::sin(yaw), cb = std::sin(yaw + kHalfPi);
  const float sg = std::sin(roll), cg = std::sin(roll + kHalfPi);
  const Matrix3 x = {{1, 0, 0}, {0, ca, sa}, {0, -sa, ca}};
  const Matrix3 y = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
  const Matrix3 z = {{cg, sg, 0}, {-sg, cg, 0}, {0, 0, 1}};
  Matrix3 xz, p;
  multiply(x, z, xz);
  multiply(y, xz, p);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[4 * i + j] = p[i][j];
}

const UniformTrack* activeTracks = kUniformTracks;
const float* activeKeys = kKeyTable;

}  // namespace

float evaluateKeyRun(const float* keys, int keyFloatCount, float t) {
  const int count = keyFloatCount / 4;
  if (count == 1 || t <= keys[1]) return keys[2];
  // The first key at or after t ends the segment, so a zero-length segment
  // between two keys of one time is never chosen unless it is the last.
  int k = 1;
  while (k < count - 1 && t > keys[4 * k + 1]) ++k;
  const float* from = keys + 4 * (k - 1);
  const float* to = keys + 4 * k;
  const float length = to[1] - from[1];
  if (length == 0.0f) return to[2];  // a zero-length last segment; the key compiler rejects these
  const float f = ((to[1] < t ? to[1] : t) - from[1]) / length;
  const float d = to[2] - from[2];
  const float a = from[3];
  const float b = to[0];
  float r = d + d + d - a - a - b;
  r = r + (b + a - d - d) * f;
  r = r * f;
  r = r + a;
  r = r * f;
  return r + from[2];
}

float evaluateTrackComponent(int keyOffset, int keyFloatCount, float localBeat) {
  return evaluateKeyRun(&kKeyTable[keyOffset], keyFloatCount, localBeat);
}

void evaluateTracks(PlayerState& state, const UniformTrack* tracks, int count, const float* keys,
                    const char* const* names, float localBeat) {
  for (int i = 0; i < count; ++i) {
    const UniformTrack& track = tracks[i];
    float* slot = state.trackValues[i];
    for (int c = 0; c < track.components; ++c)
      slot[c] = evaluateKeyRun(keys + track.runs[c][0], track.runs[c][1], localBeat);
    const char* name = names[track.name];
    if (sameNameIgnoringCase(name, "uOrigin")) {
      state.viewMatrix[12] = slot[0];
      state.viewMatrix[13] = slot[1];
      state.viewMatrix[14] = slot[2];
      state.viewMatrix[15] = 1.0f;
    }
    if (sameNameIgnoringCase(name, "uAngles")) writeRotation(slot[0], slot[1], slot[2], state.viewMatrix);
  }
}

void evaluateSectionTracks(PlayerState& state, int section, float localBeat) {
  const int first = kSectionTracks[section][0];
  evaluateTracks(state, activeTracks + first, kSectionTracks[section][1], activeKeys, shaders::kStringTable, localBeat);
}

void useKeyTables(const UniformTrack* tracks, const float* keys) {
  activeTracks = tracks ? tracks : kUniformTracks;
  activeKeys = keys ? keys : kKeyTable;
}

void buildFrustum(PlayerState& state, int clientWidth, int clientHeight) {
  // sin 0.5 / sin(0.5 + pi/2) in single precision: tan 0.5, a vertical field of view of 1 radian.
  const float t = std::sin(0.5f) / std::sin(2.0707965f);
  const float a = static_cast<float>(clientWidth) / static_cast<float>(clientHeight) * t;
  const float corners[4][2] = {{-a, -t}, {a, -t}, {-a, t}, {a, t}};  // bottom left, bottom right, top left, top right
  for (int c = 0; c < 4; ++c) {
    float* column = state.frustumMatrix + 4 * c;
    column[0] = corners[c][0];
    column[1] = corners[c][1];
    column[2] = 1.0f;
    column[3] = 0.0f;
  }
}

}  // namespace player
