// Noise library: value noise (smooth and linear), cellular noise and their
// fractal sums, plain and tiling. Needs the prelude (h1..h3). Values are
// 0..1 for value noise; lattice values are h1 of the cell (h1(cell + 11.)
// for the tiling forms, whose cells are taken mod the period).

// Cell index wrapped into 0..s-1 (GLSL mod never returns a negative value here).
float _wrap(float c, float s) { return mod(c, s); }
vec2 _wrap(vec2 c, vec2 s) { return mod(c, s); }
vec3 _wrap(vec3 c, vec3 s) { return mod(c, s); }

// Blends of the lattice values around cell i with weights w, per dimension.
// L(c) is the lattice value of cell c (a macro name passed in).
#define BLEND1(L, i, w) mix(L(i), L(i + 1.0), w)
#define BLEND2(L, i, w) mix(mix(L(i), L(i + vec2(1, 0)), w.x), mix(L(i + vec2(0, 1)), L(i + vec2(1, 1)), w.x), w.y)
#define BLEND3(L, i, w)                                                                                   \
  mix(mix(mix(L(i), L(i + vec3(1, 0, 0)), w.x), mix(L(i + vec3(0, 1, 0)), L(i + vec3(1, 1, 0)), w.x), w.y), \
      mix(mix(L(i + vec3(0, 0, 1)), L(i + vec3(1, 0, 1)), w.x),                                            \
          mix(L(i + vec3(0, 1, 1)), L(i + vec3(1, 1, 1)), w.x), w.y),                                       \
      w.z)
#define PLAIN_LATTICE(c) h1(c)
// Uses the period s of the enclosing tiling function.
#define TILED_LATTICE(c) h1(_wrap(c, s) + 11.)
#define NOISE_BODY(T, BLEND, LATTICE, WEIGHT) \
  T i = floor(v);                             \
  T w = WEIGHT(fract(v));                     \
  return BLEND(LATTICE, i, w);

// Value noise NAME with blend weight WEIGHT(f): plain, and tiling with s
// cells per unit of v.
#define VALUE_NOISE(NAME, WEIGHT)                                                                          \
  float NAME(float v) { NOISE_BODY(float, BLEND1, PLAIN_LATTICE, WEIGHT) }                                 \
  float NAME(vec2 v) { NOISE_BODY(vec2, BLEND2, PLAIN_LATTICE, WEIGHT) }                                   \
  float NAME(vec3 v) { NOISE_BODY(vec3, BLEND3, PLAIN_LATTICE, WEIGHT) }                                   \
  float NAME(float v, float s) { v *= s; NOISE_BODY(float, BLEND1, TILED_LATTICE, WEIGHT) }                \
  float NAME(vec2 v, vec2 s) { v *= s; NOISE_BODY(vec2, BLEND2, TILED_LATTICE, WEIGHT) }                   \
  float NAME(vec3 v, vec3 s) { v *= s; NOISE_BODY(vec3, BLEND3, TILED_LATTICE, WEIGHT) }                   \
  float NAME(vec2 v, float s) { return NAME(v, vec2(s)); }                                                 \
  float NAME(vec3 v, float s) { return NAME(v, vec3(s)); }

#define SMOOTH_WEIGHT(f) ((f) * (f) * (3.0 - 2.0 * (f)))
#define LINEAR_WEIGHT(f) (f)
VALUE_NOISE(snoise, SMOOTH_WEIGHT)
VALUE_NOISE(lnoise, LINEAR_WEIGHT)
#undef VALUE_NOISE
#undef NOISE_BODY
#undef BLEND1
#undef BLEND2
#undef BLEND3
#undef PLAIN_LATTICE
#undef TILED_LATTICE

// ---- Cellular noise: x = smallest squared distance to the feature points of
// the neighbouring cells (start value 8), y = x coordinate of the winning cell.
// The tiling forms take v in periods of s cells, like snoise(v, s).

vec2 worley(float v) {
  float i = floor(v);
  vec2 best = vec2(8.0, 0.0);
  for (int x = -1; x <= 1; ++x) {
    float c = i + float(x);
    float d = sqr(c + h1(c) - v);
    if (d < best.x) best = vec2(d, c);
  }
  return best;
}
vec2 worley(vec2 v) {
  vec2 i = floor(v);
  vec2 best = vec2(8.0, 0.0);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) {
      vec2 c = i + vec2(x, y);
      vec2 r = c + h2(c) - v;
      float d = dot(r, r);
      if (d < best.x) best = vec2(d, c.x);
    }
  return best;
}
vec2 worley(vec3 v) {
  vec3 i = floor(v);
  vec2 best = vec2(8.0, 0.0);
  for (int z = -1; z <= 1; ++z)
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) {
        vec3 c = i + vec3(x, y, z);
        vec3 r = c + h3(c) - v;
        float d = dot(r, r);
        if (d < best.x) best = vec2(d, c.x);
      }
  return best;
}
vec2 worley(float v, float s) {
  v *= s;
  float i = floor(v);
  vec2 best = vec2(8.0, 0.0);
  for (int x = -1; x <= 1; ++x) {
    float c = i + float(x);
    float d = sqr(c + h1(_wrap(c, s)) - v);
    if (d < best.x) best = vec2(d, _wrap(c, s));
  }
  return best;
}
vec2 worley(vec2 v, vec2 s) {
  v *= s;
  vec2 i = floor(v);
  vec2 best = vec2(8.0, 0.0);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) {
      vec2 c = i + vec2(x, y);
      vec2 r = c + h2(_wrap(c, s)) - v;
      float d = dot(r, r);
      if (d < best.x) best = vec2(d, _wrap(c, s).x);
    }
  return best;
}
vec2 worley(vec3 v, vec3 s) {
  v *= s;
  vec3 i = floor(v);
  vec2 best = vec2(8.0, 0.0);
  for (int z = -1; z <= 1; ++z)
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) {
        vec3 c = i + vec3(x, y, z);
        vec3 r = c + h3(_wrap(c, s)) - v;
        float d = dot(r, r);
        if (d < best.x) best = vec2(d, _wrap(c, s).x);
      }
  return best;
}
vec2 worley(vec2 v, float s) { return worley(v, vec2(s)); }
vec2 worley(vec3 v, float s) { return worley(v, vec3(s)); }

// ---- Fractal sums: n octaves, frequency factor f, amplitude factor w,
// normalised by the sum of the amplitudes so the base range is kept. The
// tiling form multiplies the period instead of v, so every octave tiles over
// the same unit square.

#define FRACTAL_LOOP(SAMPLE, ADVANCE)                        \
  float total = 0.0;                                         \
  float weights = 0.0;                                       \
  float amplitude = 1.0;                                     \
  for (int i = 0; i < n; ++i) {                              \
    total += SAMPLE.x * amplitude;                           \
    weights += amplitude;                                    \
    amplitude *= w;                                          \
    ADVANCE;                                                 \
  }                                                          \
  return total / weights;
#define FRACTAL_SUM(NAME, BASE, T) \
  float NAME(T v, int n, float f, float w) { FRACTAL_LOOP(BASE(v), v *= f) }
#define TILED_FRACTAL_SUM(NAME, BASE, T, S)       \
  float NAME(T v, S s, int n, float f, float w) { \
    v = mod(v, s);                                \
    FRACTAL_LOOP(BASE(v, s), s *= f)              \
  }

FRACTAL_SUM(perlin, snoise, float)
FRACTAL_SUM(perlin, snoise, vec2)
FRACTAL_SUM(perlin, snoise, vec3)
TILED_FRACTAL_SUM(perlin, snoise, float, float)
TILED_FRACTAL_SUM(perlin, snoise, vec2, vec2)
TILED_FRACTAL_SUM(perlin, snoise, vec3, vec3)
TILED_FRACTAL_SUM(perlin, snoise, vec2, float)
TILED_FRACTAL_SUM(perlin, snoise, vec3, float)

FRACTAL_SUM(lperlin, lnoise, float)
FRACTAL_SUM(lperlin, lnoise, vec2)
FRACTAL_SUM(lperlin, lnoise, vec3)
TILED_FRACTAL_SUM(lperlin, lnoise, float, float)
TILED_FRACTAL_SUM(lperlin, lnoise, vec2, vec2)
TILED_FRACTAL_SUM(lperlin, lnoise, vec3, vec3)
TILED_FRACTAL_SUM(lperlin, lnoise, vec2, float)
TILED_FRACTAL_SUM(lperlin, lnoise, vec3, float)

FRACTAL_SUM(billows, worley, vec2)
FRACTAL_SUM(billows, worley, vec3)
TILED_FRACTAL_SUM(billows, worley, vec2, vec2)
TILED_FRACTAL_SUM(billows, worley, vec3, vec3)
TILED_FRACTAL_SUM(billows, worley, vec2, float)
TILED_FRACTAL_SUM(billows, worley, vec3, float)
#undef FRACTAL_LOOP
#undef FRACTAL_SUM
#undef TILED_FRACTAL_SUM

// Distance to the nearest border of the Voronoi cells of one feature point
// per unit cell (two passes: nearest point, then nearest bisector).
float voronoiFast(vec2 v) {
  vec2 i = floor(v);
  vec2 f = fract(v);
  vec2 nearestCell = vec2(0.0);
  vec2 nearest = vec2(0.0);
  float best = 8.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) {
      vec2 c = vec2(x, y);
      vec2 r = c + h2(i + c) - f;
      float d = dot(r, r);
      if (d < best) {
        best = d;
        nearest = r;
        nearestCell = c;
      }
    }
  float border = 8.0;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x) {
      vec2 c = nearestCell + vec2(x, y);
      vec2 r = c + h2(i + c) - f;
      vec2 gap = r - nearest;
      if (dot(gap, gap) > 0.00001) border = min(border, dot(0.5 * (nearest + r), normalize(gap)));
    }
  return border;
}

// A staircase that rises by a random height in minStep..maxStep per unit of
// seed, with smooth risers; strictly increasing for 0 < minStep.
float Increasing(float seed, float minStep, float maxStep) {
  float i = floor(seed);
  float mid = 0.5 * (minStep + maxStep);
  float spread = 0.5 * (maxStep - minStep);
  float a = i * mid + spread * (h1(i + 23.) - 0.5);
  float b = (i + 1.0) * mid + spread * (h1(i + 24.) - 0.5);
  return mix(a, b, smoothstep(0.0, 1.0, fract(seed)));
}
