// Key-run evaluation: holds before the first and after the last key, hits
// keys exactly, straight and eased segments against the Hermite polynomial,
// jumps at shared times, and the guarded zero-length last segment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "player/animation.h"
#include "player/project_tables.h"
#include "shaders/string_table.h"

namespace {

struct Key {
  float in, time, value, out;
};

float evaluate(const std::vector<Key>& keys, float t) {
  return player::evaluateKeyRun(&keys[0].in, static_cast<int>(4 * keys.size()), t);
}

// The cubic Hermite segment in double precision, written in basis form.
double hermite(const Key& a, const Key& b, double t) {
  const double f = (t - a.time) / (b.time - a.time);
  const double f2 = f * f, f3 = f2 * f;
  return a.value * (2 * f3 - 3 * f2 + 1) + a.out * (f3 - 2 * f2 + f) + b.value * (-2 * f3 + 3 * f2) + b.in * (f3 - f2);
}

const std::vector<Key> kStraight = {{0, 0, 0, 10}, {10, 4, 10, 0}};
const std::vector<Key> kEased = {{0, 0, 0, 0}, {0, 4, 10, 0}};
const std::vector<Key> kSlopes = {{7, 1, 2, -3}, {5, 3, 1, 0}};
const std::vector<Key> kThree = {{0, 0, 0, 0}, {0, 2, 5, 0}, {0, 4, 1, 0}};
const std::vector<Key> kOneKey = {{9, 3, 7, 9}};

struct Case {
  const char* what;
  const std::vector<Key>* keys;
  float t;
  float expected;
};

TEST(KeyRun, ValuesAtKeysAndOutsideTheRun) {
  const Case cases[] = {
      {"before the first key", &kThree, -5.0f, 0.0f},
      {"at the first key", &kThree, 0.0f, 0.0f},
      {"at a middle key", &kThree, 2.0f, 5.0f},
      {"at the last key", &kThree, 4.0f, 1.0f},
      {"after the last key", &kThree, 40.0f, 1.0f},
      {"straight, quarter way", &kStraight, 1.0f, 2.5f},
      {"straight, half way", &kStraight, 2.0f, 5.0f},
      {"eased, half way", &kEased, 2.0f, 5.0f},
      {"eased, quarter way (smoothstep)", &kEased, 1.0f, 1.5625f},
      {"one key, long before", &kOneKey, -100.0f, 7.0f},
      {"one key, at its time", &kOneKey, 3.0f, 7.0f},
      {"one key, long after", &kOneKey, 100.0f, 7.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(*c.keys, c.t), c.expected) << c.what;
}

TEST(KeyRun, SegmentsFollowTheHermiteCurve) {
  for (const std::vector<Key>* keys : {&kStraight, &kEased, &kSlopes}) {
    const Key& a = (*keys)[0];
    const Key& b = (*keys)[1];
    for (int i = 0; i <= 16; ++i) {
      const float t = a.time + (b.time - a.time) * static_cast<float>(i) / 16.0f;
      EXPECT_NEAR(evaluate(*keys, t), hermite(a, b, t), 2e-6) << "t = " << t;
    }
  }
}

TEST(KeyRun, ZeroLengthLastSegmentGivesTheLaterValue) {
  const std::vector<Key> keys = {{0, 0, 1, 0}, {0, 2, 3, 0}, {0, 2, 8, 0}};
  EXPECT_EQ(evaluate(keys, 2.0f), 3.0f);
  EXPECT_EQ(evaluate(keys, 2.5f), 8.0f);
}

// Section 5's uLaserIntensity has three keys at beat 16: at 16 the curve ends
// the segment from 14, just after it continues from the third key at 16.
TEST(KeyRun, JumpAtSharedTimeInTheShippedData) {
  const int first = player::kSectionTracks[5][0];
  const player::UniformTrack* laser = nullptr;
  for (int i = 0; i < player::kSectionTracks[5][1]; ++i)
    if (std::string(shaders::kStringTable[player::kUniformTracks[first + i].name]) == "uLaserIntensity")
      laser = &player::kUniformTracks[first + i];
  ASSERT_NE(laser, nullptr);
  const int offset = laser->runs[0][0], floats = laser->runs[0][1];
  ASSERT_EQ(floats, 40);
  const float* k = &player::kKeyTable[offset];
  const float times[10] = {8, 10, 14, 16, 16, 16, 18, 20, 24, 26};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(k[4 * i + 1], times[i]) << "key " << i;

  EXPECT_EQ(player::evaluateTrackComponent(offset, floats, 16.0f), k[4 * 3 + 2]);
  // Just after 16 the value is that of the segment from key 5 to key 6.
  const float after = 16.0f + 1.0f / 1024.0f;
  EXPECT_EQ(player::evaluateTrackComponent(offset, floats, after), player::evaluateKeyRun(k + 4 * 5, 8, after));
  EXPECT_NEAR(player::evaluateTrackComponent(offset, floats, after), k[4 * 5 + 2], 0.01f);
}

}  // namespace
