// The camera and frustum matrices, and the slots of trackValues: rotation
// against rotations built independently in double precision, the matrix
// entries that must stay fixed, case-insensitive camera names, slots that
// keep their values between sections.
#include <gtest/gtest.h>

#include <cmath>

#include "player/animation.h"
#include "player/project_tables.h"

namespace {

using Mat = double[3][3];

// Standard right-handed rotations by angle r about one axis.
void axisRotation(int axis, double r, Mat& m) {
  const double c = std::cos(r), s = std::sin(r);
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
  m[u][u] = c;
  m[u][v] = -s;
  m[v][u] = s;
  m[v][v] = c;
}

void product(const Mat& a, const Mat& b, Mat& out) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

// A two-track fixture: name 0 and name 1 with one constant key per component.
struct CameraFixture {
  float keys[24] = {};
  player::UniformTrack tracks[2] = {};
  const char* names[2];

  CameraFixture(const char* originName, const char* anglesName, const float origin[3], const float angles[3])
      : names{originName, anglesName} {
    for (int t = 0; t < 2; ++t) {
      tracks[t] = {t, 3, {}};
      for (int c = 0; c < 3; ++c) {
        const int at = 12 * t + 4 * c;
        keys[at + 2] = t == 0 ? origin[c] : angles[c];
        tracks[t].runs[c][0] = at;
        tracks[t].runs[c][1] = 4;
      }
    }
  }

  void evaluate(player::PlayerState& state) { player::evaluateTracks(state, tracks, 2, keys, names, 0.0f); }
};

TEST(Camera, RotationMatchesIndependentRotations) {
  // (pitch a, yaw b, roll g) in radians.
  const float angleTriples[][3] = {{0, 0, 0}, {0.3f, -1.2f, 0.5f}, {-0.7f, 2.5f, -0.2f}, {1.2f, 0.4f, 3.0f}};
  const float origin[3] = {1.5f, -2.0f, 30.0f};
  for (const auto& angles : angleTriples) {
    player::PlayerState state;
    CameraFixture fixture("uOrigin", "uAngles", origin, angles);
    fixture.evaluate(state);
    // X(a) is a rotation about x by -a, Y(b) about y by b, Z(g) about z by -g.
    Mat x, y, z, xz, p;
    axisRotation(0, -angles[0], x);
    axisRotation(1, angles[1], y);
    axisRotation(2, -angles[2], z);
    product(x, z, xz);
    product(y, xz, p);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(state.viewMatrix[4 * i + j], p[i][j], 1e-6)
            << "P[" << i << "][" << j << "] for angles " << angles[0] << ", " << angles[1] << ", " << angles[2];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(state.viewMatrix[12 + i], origin[i]);
    EXPECT_EQ(state.viewMatrix[15], 1.0f);
    EXPECT_EQ(state.viewMatrix[3], 0.0f);
    EXPECT_EQ(state.viewMatrix[7], 0.0f);
    EXPECT_EQ(state.viewMatrix[11], 0.0f);
  }
}

TEST(Camera, ZeroAnglesLookAlongPlusZ) {
  const float origin[3] = {0, 0, 0}, angles[3] = {0, 0, 0};
  player::PlayerState state;
  CameraFixture("uOrigin", "uAngles", origin, angles).evaluate(state);
  const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(state.viewMatrix[i], identity[i]) << "m" << i;
}

TEST(Camera, NamesMatchWithoutRegardToCase) {
  const float origin[3] = {4, 5, 6}, angles[3] = {0, 1.0f, 0};
  player::PlayerState state;
  CameraFixture("UORIGIN", "uangles", origin, angles).evaluate(state);
  EXPECT_EQ(state.viewMatrix[12], 4.0f);
  EXPECT_EQ(state.viewMatrix[15], 1.0f);
  EXPECT_NEAR(state.viewMatrix[2], std::sin(1.0), 1e-6);  // P[0][2] = sin b

  player::PlayerState other;
  CameraFixture("uOrigins", "Angles", origin, angles).evaluate(other);
  for (float m : other.viewMatrix) EXPECT_EQ(m, 0.0f);
}

TEST(Camera, FrustumAt1280x720) {
  player::PlayerState state;
  player::buildFrustum(state, 1280, 720);
  const float t = 0.5463025f, a = 0.9712f;
  const float expected[4][3] = {{-a, -t, 1}, {a, -t, 1}, {-a, t, 1}, {a, t, 1}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(state.frustumMatrix[4 * c], expected[c][0], 1e-4) << "column " << c;
    EXPECT_NEAR(state.frustumMatrix[4 * c + 1], expected[c][1], 1e-6) << "column " << c;
    EXPECT_EQ(state.frustumMatrix[4 * c + 2], 1.0f);
    EXPECT_EQ(state.frustumMatrix[4 * c + 3], 0.0f);
  }
  EXPECT_FLOAT_EQ(state.frustumMatrix[4], 1280.0f / 720.0f * state.frustumMatrix[13]);
}

TEST(Slots, KeepValuesPastTheSectionAndTheComponents) {
  player::PlayerState state;
  for (auto& slot : state.trackValues)
    for (float& v : slot) v = 42.0f;
  // Section 10 has 19 tracks, section 11 has 18: slot 18 keeps what it held.
  player::evaluateSectionTracks(state, 10, 0.0f);
  const float slot18 = state.trackValues[18][0];
  state.trackValues[18][0] = -7.0f;
  player::evaluateSectionTracks(state, 11, 0.0f);
  EXPECT_NE(slot18, 42.0f);
  EXPECT_EQ(state.trackValues[18][0], -7.0f);
  // Slot 0 of section 11 holds the one-component uGrabClaw: floats 1..3 stay.
  EXPECT_EQ(state.trackValues[0][1], 42.0f);
  EXPECT_EQ(state.trackValues[0][3], 42.0f);
  EXPECT_EQ(state.trackValues[19][0], 42.0f);
}

TEST(Slots, EverySectionDrivesTheCamera) {
  for (int s = 0; s < player::kSectionCount; ++s) {
    player::PlayerState state;
    player::evaluateSectionTracks(state, s, 0.0f);
    EXPECT_EQ(state.viewMatrix[15], 1.0f) << "section " << s;
    float length = 0.0f;
    for (int j = 0; j < 3; ++j) length += state.viewMatrix[4 * 2 + j] * state.viewMatrix[4 * 2 + j];
    EXPECT_NEAR(length, 1.0f, 1e-5) << "section " << s;  // row 2 of P is a unit vector
  }
}

}  // namespace
