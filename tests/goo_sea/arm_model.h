// Where the goo sea's large arm holds the ball: the field's chain of turns
// and moves undone in reverse, from the wrist frame back to the world, and
// where a boat carries it. The field test checks this model against the
// shader at a keyed pose; the keys test then uses it without GL.
#pragma once

#include <array>
#include <cmath>

namespace goosea {

using Vec3 = std::array<float, 3>;

// The field's pR(p, a): turns (1, 0) towards (0, -1); undone by -a.
inline void turn(float& x, float& y, float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float nx = c * x + s * y;
  y = c * y - s * x;
  x = nx;
}

// World centre of a ball held `dist` below the wrist, for the arm angles
// uGrabAngle0..3; the base stands at (1, 1.2, 25).
inline Vec3 ballInClaw(const std::array<float, 4>& a, float dist) {
  Vec3 q{0.0f, dist, 0.0f};
  turn(q[2], q[1], -a[3]);  // wrist, turned in zy
  q[1] += 2.4f;             // forearm
  turn(q[1], q[2], -a[2]);  // elbow
  q[1] += 4.0f;             // upper beam
  turn(q[1], q[2], -a[1]);  // shoulder
  q[1] += 0.88f;            // flange and block
  turn(q[0], q[2], -a[0]);  // turntable
  return {q[0] + 1.0f, q[1] + 1.2f, q[2] + 25.0f};
}

// A ball riding a boat sits 0.2 above the boat's centre.
inline Vec3 ballOnBoat(const float* boat) { return {boat[0], boat[1] + 0.2f, boat[2]}; }

}  // namespace goosea
