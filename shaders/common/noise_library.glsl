// Noise library: value noise (smooth and linear), cellular noise and their
// fractal sums, plain and tiling. Needs the prelude (h1..h3). Values are
// 0..1 for value noise; lattice values are h1 of the cell (h1(cell + 11.)
// for the tiling forms, whose cells are taken mod the period).

// Cell index wrapped into 0..s-1 (GLSL mod never returns a negative value here).
float _wrap(float c, float s) { return mod(c, s); }
vec2 _wrap(vec2 c, vec2 s) { return mod(c, s); }
vec3 _wrap(vec3 c, vec3 s) { return mod(c, s); }

// One interpolation per dimension between the lattice hashes. HASH(c) is the
// lattice value of cell c; WEIGHT(f) the blend weight of fraction f.
#define VALUE_NOISE(NAME, WEIGHT)                                                               \
  float NAME(float v) {                                                                         \
    float i = floor(v);                                                                         \
    float w = WEIGHT(fract(v));                                                                 \
    return mix(h1(i), h1(i + 1.0), w);                                                          \
  }                                                                                             \
  float NAME(vec2 v) {                                                                          \
    vec2 i = floor(v);                                                                          \
    vec2 w = WEIGHT(fract(v));                                                                  \
    return mix(mix(h1(i), h1(i + vec2(1, 0)), w.x), mix(h1(i + vec2(0, 1)), h1(i + vec2(1, 1)), w.x), w.y); \
  }                                                                                             \
  float NAME(vec3 v) {                                                                          \
    vec3 i = floor(v);                                                                          \
    vec3 w = WEIGHT(fract(v));                                                                  \
    float a = mix(mix(h1(i), h1(i + vec3(1, 0, 0)), w.x), mix(h1(i + vec3(0, 1, 0)), h1(i + vec3(1, 1, 0)), w.x), w.y); \
    float b = mix(mix(h1(i + vec3(0, 0, 1)), h1(i + vec3(1, 0, 1)), w.x),                       \
                  mix(h1(i + vec3(0, 1, 1)), h1(i + vec3(1, 1, 1)), w.x), w.y);                 \
    return mix(a, b, w.z);                                                                      \
  }                                                                                             \
  float NAME(float v, float s) {                                                                \
    v *= s;                                                                                     \
    float i = floor(v);                                                                         \
    float w = WEIGHT(fract(v));                                                                 \
    return mix(h1(_wrap(i, s) + 11.), h1(_wrap(i + 1.0, s) + 11.), w);                          \
  }                                                                                             \
  float NAME(vec2 v, vec2 s) {                                                                  \
    v *= s;                                                                                     \
    vec2 i = floor(v);                                                                          \
    vec2 w = WEIGHT(fract(v));                                                                  \
    float a = mix(h1(_wrap(i, s) + 11.), h1(_wrap(i + vec2(1, 0), s) + 11.), w.x);              \
    float b = mix(h1(_wrap(i + vec2(0, 1), s) + 11.), h1(_wrap(i + vec2(1, 1), s) + 11.), w.x); \
    return mix(a, b, w.y);                                                                      \
  }                                                                                             \
  float NAME(vec3 v, vec3 s) {                                                                  \
    v *= s;                                                                                     \
    vec3 i = floor(v);                                                                          \
    vec3 w = WEIGHT(fract(v));                                                                  \
    float a = mix(mix(h1(_wrap(i, s) + 11.), h1(_wrap(i + vec3(1, 0, 0), s) + 11.), w.x),       \
                  mix(h1(_wrap(i + vec3(0, 1, 0), s) + 11.), h1(_wrap(i + vec3(1, 1, 0), s) + 11.), w.x), w.y); \
    float b = mix(mix(h1(_wrap(i + vec3(0, 0, 1), s) + 11.), h1(_wrap(i + vec3(1, 0, 1), s) + 11.), w.x), \
                  mix(h1(_wrap(i + vec3(0, 1, 1), s) + 11.), h1(_wrap(i + vec3(1, 1, 1), s) + 11.), w.x), w.y); \
    return mix(a, b, w.z);                                                                      \
  }                                                                                             \
  float NAME(vec2 v, float s) { return NAME(v, vec2(s)); }                                      \
  float NAME(vec3 v, float s) { return NAME(v, vec3(s)); }

#define SMOOTH_WEIGHT(f) ((f) * (f) * (3.0 - 2.0 * (f)))
#define LINEAR_WEIGHT(f) (f)
VALUE_NOISE(snoise, SMOOTH_WEIGHT)
VALUE_NOISE(lnoise, LINEAR_WEIGHT)
#undef VALUE_NOISE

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
