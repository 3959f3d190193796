#version 420
// Shader prelude: the first text of every program built on it. Declares the
// uniforms the player sets, the draw-buffer outputs, the shared structs, the
// hash kernel and the small helpers the other texts build on.

#define EPSILON .002
#define PI 3.14159265
#define saturate(x) clamp((x), 0.0, 1.0)
// Integer literals in, 0..1 per unit of 255 out; values above 255 are allowed.
#define RGB(r, g, b) (vec3(r, g, b) / 255.0)

uniform float uSeconds = 0.0;
uniform float uBeats = 0.0;
uniform vec2 uResolution = vec2(0.0);  // pixels of the target being drawn
uniform float uFrame = 0.0;            // never written: ray jitter stays on frame 0
// A zero the compiler cannot see through: loops from ZERO are not unrolled, so
// a field called in a loop is compiled once, not once per iteration.
#define ZERO min(int(uFrame), 0)
uniform sampler2D uImages[14];
uniform float uFovBias = .25;          // sets the pixel cone of the ray marcher
uniform mat4 uV;                       // camera: column 3 = position, 3x3 = view-to-world for row vectors
uniform mat4 uFrustum;                 // view-space corner rays at depth 1: BL, BR, TL, TR
uniform mat4 uPrevV;                   // previous-frame camera; the player never sets it
uniform mat4 uPrevFrustum;
uniform float uCenterSize = 0.0;       // radius of the lens sphere of PimpRay

layout(location = 0) out vec4 outColor0;
layout(location = 1) out vec4 outColor1;
layout(location = 2) out vec4 outColor2;

struct Ray {
  vec3 origin;
  vec3 direction;
};

struct Material {
  vec3 albedo;
  float roughness;          // diffuse roughness, 0 = Lambert
  float specularity;        // weight of the specular lobe, 0..1
  float specularRoughness;
  float reflectivity;       // strength of the traced mirror reflection
  float blur;               // blur radius factor of that reflection
  float metallicity;        // 0 = white specular and reflection, 1 = albedo tint
  vec3 additive;            // emission added after lighting
};

struct Hit {
  Ray ray;
  vec3 point;
  vec3 normal;
  vec4 materialId;          // xyz: texturing coordinates, w: material number
  float totalDistance;      // along the ray; FAR on a miss
};

struct LightData {
  Hit hit;
  vec3 reflectedColor;      // specular tint
  float satNdotV;
  Material material;
};

// ---- Hash: every random decision of the shader library goes through h4.

// Four values in [0,1). The first multiplier is 1031, not .1031.
vec4 h4(vec4 p4) {
  p4 = fract(p4 * vec4(1031, .1030, .0973, .1099));
  p4 += dot(p4, p4.wzxy + 19.19);
  return fract((p4.xxyz + p4.yzzw) * p4.zywx);
}
vec4 h4(float p) { return h4(vec4(p)); }
vec4 h4(vec2 p) { return h4(p.xyxy); }
vec4 h4(vec3 p) { return h4(p.xyzx); }
vec3 h3(float p) { return h4(p).xyz; }
vec3 h3(vec2 p) { return h4(p).xyz; }
vec3 h3(vec3 p) { return h4(p).xyz; }
vec3 h3(vec4 p) { return h4(p).xyz; }
vec2 h2(float p) { return h4(p).xy; }
vec2 h2(vec2 p) { return h4(p).xy; }
vec2 h2(vec3 p) { return h4(p).xy; }
vec2 h2(vec4 p) { return h4(p).xy; }
float h1(float p) { return h4(p).x; }
float h1(vec2 p) { return h4(p).x; }
float h1(vec3 p) { return h4(p).x; }
float h1(vec4 p) { return h4(p).x; }

// ---- Small utilities.

// atan(y, x) with the origin defined as angle 0 (GLSL leaves atan(0, 0) open).
float atanSafe(float y, float x) { return (x == 0.0 && y == 0.0) ? 0.0 : atan(y, x); }

// Rotates by a radians, turning (1,0) towards (0,-1).
void pR(inout vec2 p, float a) { p = cos(a) * p + sin(a) * vec2(p.y, -p.x); }
// The same turn with the angle's (cosine, sine) given: an angle that is the
// same at every point of a frame is taken by Turn once, not at each point.
vec2 Turn(float a) { return vec2(cos(a), sin(a)); }
void pRTurn(inout vec2 p, vec2 turn) { p = turn.x * p + turn.y * vec2(p.y, -p.x); }
void pR45(inout vec2 p) { p = (p + vec2(p.y, -p.x)) * sqrt(0.5); }

float vmax(vec2 v) { return max(v.x, v.y); }
float vmax(vec3 v) { return max(max(v.x, v.y), v.z); }
float vmax(vec4 v) { return max(max(v.x, v.y), max(v.z, v.w)); }
float vmin(vec2 v) { return min(v.x, v.y); }
float vmin(vec3 v) { return min(min(v.x, v.y), v.z); }
float vmin(vec4 v) { return min(min(v.x, v.y), min(v.z, v.w)); }
float sqr(float v) { return v * v; }
float cub(float v) { return v * v * v; }
float quad(float v) { return sqr(v * v); }
float sum(vec2 v) { return v.x + v.y; }
float sum(vec3 v) { return v.x + v.y + v.z; }
float sum(vec4 v) { return v.x + v.y + v.z + v.w; }

// Linear ramp from inmin..inmax to outmin..outmax, clamped at both ends;
// inmin > inmax simply inverts the ramp.
float clampedremap(float value, float inmin, float inmax, float outmin, float outmax) {
  float k = clamp((value - inmin) / (inmax - inmin), 0.0, 1.0);
  return outmin + (outmax - outmin) * k;
}

float rangedsin(float x, float outmin, float outmax) { return outmin + (outmax - outmin) * (0.5 + 0.5 * sin(x)); }

Material MixMaterial(Material a, Material b, float w) {
  if (w <= 0.0) return a;
  if (w >= 1.0) return b;
  Material m;
  m.albedo = mix(a.albedo, b.albedo, w);
  m.roughness = mix(a.roughness, b.roughness, w);
  m.specularity = mix(a.specularity, b.specularity, w);
  m.specularRoughness = mix(a.specularRoughness, b.specularRoughness, w);
  m.reflectivity = mix(a.reflectivity, b.reflectivity, w);
  m.blur = mix(a.blur, b.blur, w);
  m.metallicity = mix(a.metallicity, b.metallicity, w);
  m.additive = mix(a.additive, b.additive, w);
  return m;
}

// ---- Running minimum / maximum of a field with the id of the winning part.
// Comparisons are strict, so on a tie the earlier part keeps its id.

void MERGE(inout float d, float o, inout vec4 m, vec4 n) {
  if (o < d) {
    d = o;
    m = n;
  }
}
void MERGE(inout float d, float o) { d = min(d, o); }
#define MERGE_MAT_ONLY(d, o, m, n) if ((o) < (d)) { (m) = (n); }
void INTERSECT(inout float d, float o) { d = max(d, o); }
void INTERSECT(inout float d, float o, inout vec4 m, vec4 n) {
  if (o > d) {
    d = o;
    m = n;
  }
}
#define INTERSECT_MAT_ONLY(d, o, m, n) if ((o) > (d)) { (m) = (n); }

// ---- Colour: hue, saturation and value all in 0..1.

vec3 rgb2hsv(vec3 c) {
  vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}
vec3 rgb2hsv(float r, float g, float b) { return rgb2hsv(vec3(r, g, b)); }

vec3 hsv2rgb(vec3 c) {
  vec3 p = abs(fract(c.x + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
  return c.z * mix(vec3(1.0), saturate(p - 1.0), c.y);
}
vec3 hsv2rgb(float h, float s, float v) { return hsv2rgb(vec3(h, s, v)); }

// ---- Texture projection along the axes of a normal.

vec4 textureTri(sampler2D img, vec3 p, vec3 n) {
  vec3 w = abs(n);
  w /= max(sum(w), .0001);
  return texture(img, p.yz) * w.x + texture(img, p.xz) * w.y + texture(img, p.xy) * w.z;
}
vec4 textureTri(sampler2D img, vec3 p, vec3 n, float w) { return textureTri(img, p, normalize(pow(abs(n), vec3(w)))); }
vec4 textureTwo(sampler2D img, vec3 p, vec3 n) {
  vec2 w = abs(n.xz);
  return (texture(img, p.zy) * w.x + texture(img, p.xy) * w.y) / max(sum(w), .0001);
}
vec2 projectTri(vec3 p, vec3 n) {
  vec3 a = abs(n);
  if (a.x > a.y && a.x > a.z) return p.zy;
  if (a.y > a.z) return p.xz;
  return p.xy;
}
// As projectTri, with the projection mirrored on the back faces.
vec2 projectTri2(vec3 p, vec3 n) {
  vec3 a = abs(n);
  if (a.x > a.y && a.x > a.z) return p.zy * vec2(sign(n.x), 1.0);
  if (a.y > a.z) return p.xz * sign(n.y);
  return p.xy * vec2(-sign(n.z), 1.0);
}

// ---- Geometry.

// Roots of a t^2 + b t + c, smaller first for a > 0; false (res zero) if none.
bool SolveABC(float a, float b, float c, out vec2 res) {
  float discriminant = b * b - 4.0 * a * c;
  if (discriminant < 0.0) {
    res = vec2(0.0);
    return false;
  }
  float root = sqrt(discriminant);
  res = vec2(-b - root, -b + root) / (2.0 * a);
  return true;
}

// Closest approach of two rays starting at their points; parallel rays give
// 99999 for the distance and both parameters.
float GetDistBetweenTwoLines(vec3 linePoint1, vec3 lineVec1, vec3 linePoint2, vec3 lineVec2,
                             out float distOnLine1, out float distOnLine2) {
  float a = dot(lineVec1, lineVec1);
  float b = dot(lineVec1, lineVec2);
  float e = dot(lineVec2, lineVec2);
  float d = a * e - b * b;
  if (d == 0.0) {
    distOnLine1 = 99999.0;
    distOnLine2 = 99999.0;
    return 99999.0;
  }
  vec3 r = linePoint1 - linePoint2;
  float c = dot(lineVec1, r);
  float f = dot(lineVec2, r);
  distOnLine1 = max(0.0, (b * f - c * e) / d);
  distOnLine2 = max(0.0, (a * f - c * b) / d);
  return distance(linePoint1 + lineVec1 * distOnLine1, linePoint2 + lineVec2 * distOnLine2);
}

// ---- Camera rays.

// Half a pixel up on even frames, half a pixel right on odd ones.
vec2 Jitter(int frame) { return (0.5 / uResolution) * vec2(frame & 1, (frame + 1) & 1); }

// uv 0..1 from the bottom-left corner of the screen.
Ray ScreenRayUV(vec2 uv) {
  vec4 d = mix(mix(uFrustum[0], uFrustum[1], uv.x), mix(uFrustum[2], uFrustum[3], uv.x), uv.y);
  return Ray(uV[3].xyz, normalize(d.xyz * mat3(uV)));
}

Ray ScreenRay() { return ScreenRayUV(gl_FragCoord.xy / uResolution + Jitter(int(uFrame))); }

// Zoom-out lens seen through the sphere of radius uCenterSize around the
// origin: a ray through it is rebuilt wider and moved back 2 units, up to
// three times. Returns whether the ray was changed.
bool PimpRay(inout Ray ray) {
  bool changed = false;
  vec2 uv = gl_FragCoord.xy / uResolution;
  for (int i = 0; i < 3; ++i) {
    vec2 t;
    vec3 o = ray.origin;
    vec3 d = ray.direction;
    // A sphere wholly behind the ray (both roots negative) is not in view.
    if (!SolveABC(dot(d, d), 2.0 * dot(d, o), dot(o, o) - uCenterSize * uCenterSize, t) || !(t.y > 0.0)) continue;
    vec3 h = o + d * t.x;
    float amount = max(0.0, dot(h, -d));
    ray = ScreenRayUV((uv - 0.5) * (1.0 + 0.5 * amount) + 0.5 + Jitter(int(uFrame)));
    ray.origin -= ray.direction * 2.0;
    changed = true;
  }
  return changed;
}

// ---- Two-dimensional distances for sheets and decals.

// Ring of radius inRadius and half-width inThickness, cut into inNumCuts
// dashes; each period loses inCutDuty of its length around its middle
// (a duty of -100 keeps the ring solid). The angle runs from the +y axis.
float DistanceToCutRing(vec2 inPos, float inRadius, float inThickness, float inNumCuts, float inCutDuty,
                        float inCutPhase) {
  float angle = atanSafe(inPos.x, inPos.y) + PI + inCutPhase;
  float dCircle = abs(length(inPos) - inRadius) - inThickness;
  float cut = (abs(mod(angle * inNumCuts, 2.0 * PI) - PI) - PI * inCutDuty) / (2.0 * PI * inNumCuts * 0.20);
  return max(-cut, dCircle);
}

// The same for a horizontal band at height inY, dashed along x with period 1/inNumCuts.
float DistanceToCutLine(vec2 inPos, float inY, float inThickness, float inNumCuts, float inCutDuty, float inCutPhase) {
  float along = inPos.x + inCutPhase;
  float dLine = abs(inPos.y - inY) - inThickness;
  float cut = (abs(mod(along * inNumCuts, 1.0) - 0.5) - 0.5 * inCutDuty) / (inNumCuts * 0.20);
  return max(-cut, dLine);
}

// (L1 distance to the nearest of 32 fixed points of the unit square, repeated
// over the 3x3 neighbouring squares; 33.081 x that point's index). The input
// is rotated by 45 degrees first and not wrapped.
vec2 ManhattanVoronoi(vec2 uv) {
  pR(uv, 0.7854);
  float best = 2.0;
  float index = 0.0;
  for (int i = 0; i < 32; ++i) {
    vec2 p = h2(float(i)) - uv;
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k) {
        float d = abs(p.x + float(j)) + abs(p.y + float(k));
        if (d < best) {
          best = d;
          index = float(i);
        }
      }
  }
  return vec2(best, index * 33.081);
}

float fTriangle2D(vec2 p, float r) {
  const vec2 a = vec2(.25, -.144);
  return max(dot(vec2(abs(p.x), p.y) - a * r, normalize(a)), p.y - .289 * r);
}

// Capsule along y of half-length c.
float fCapsule2(vec2 p, float r, float c) {
  return mix(abs(p.x) - r, length(vec2(p.x, abs(p.y) - c)) - r, step(c, abs(p.y)));
}

float fLineSegment2(vec2 p, vec2 a, vec2 b) {
  vec2 ab = b - a;
  float t = saturate(dot(p - a, ab) / dot(ab, ab));
  return length(ab * t + a - p);
}

float fCapsule2(vec2 p, vec2 a, vec2 b, float r) { return fLineSegment2(p, a, b) - r; }

// ---- Further helpers of the library.

// Centred repetition with cell size s; returns the cell index.
#define PMOD_OVERLOAD(T, S)          \
  T pMod(inout T p, S s) {           \
    T o = floor(p / s + .5);         \
    p = (fract(p / s + .5) - .5) * s; \
    return o;                        \
  }
PMOD_OVERLOAD(float, float)
PMOD_OVERLOAD(vec2, float)
PMOD_OVERLOAD(vec3, float)
PMOD_OVERLOAD(vec4, float)
PMOD_OVERLOAD(vec2, vec2)
PMOD_OVERLOAD(vec3, vec3)
PMOD_OVERLOAD(vec4, vec4)
#undef PMOD_OVERLOAD

float fBoxChamfer(vec2 p, vec2 q) {
  p = abs(p) - q;
  q = max(p, 0.0);
  return sum(q) * sqrt(.5) + vmax(p - q);
}
float fBoxChamfer(vec3 p, vec3 q) {
  p = abs(p) - q;
  q = max(p, 0.0);
  return sum(q) * sqrt(.5) + vmax(p - q);
}

float fOpEngraveRound(float a, float b, float r) {
  return max(a, min(r - abs(b), min(a + r, length(abs(vec2(a, b)) - r) - r)));
}

float IntersectTaper(float a, float b, float r) { return max(b, min(a, (a - r - b) * sqrt(.5))); }

// n cells over s..e, the first and last open towards -/+ infinity; x becomes
// the offset from the cell centre. Returns (cell size, cell index 0..n-1).
vec2 pModRange(inout float x, float s, float e, float n) {
  float size = (e - s) / n;
  float index = clamp(floor((x - s) / size), 0.0, n - 1.0);
  x -= s + (index + 0.5) * size;
  return vec2(size, index);
}

// Cells of size z whose index is clamped to s..e; the end cells extend outwards.
float pModInterval(inout float p, float z, float s, float e) {
  float c = floor((p + z * 0.5) / z);
  p = mod(p + z * 0.5, z) - z * 0.5;
  if (c > e) {
    p += z * (c - e);
    c = e;
  }
  if (c < s) {
    p += z * (c - s);
    c = s;
  }
  return c;
}

// Equilateral triangle prism along z, triangle size r, half-length r.
float fTriangleSpace(vec3 p, float r) { return max(fTriangle2D(p.xy, r), abs(p.z) - r); }

// Tube of radius r, wall half-width t, half-height h, axis y.
float fHollowTube(vec3 p, float r, float h, float t) { return max(abs(length(p.xz) - r) - t, abs(p.y) - h); }

// Greebles over the ground plane y = 0: per unit cell of xz a stack of n
// random boxes, each standing on the previous one; s scales their heights.
float fGreeble(vec3 p, int n, float s) {
  vec2 cell = floor(p.xz);
  vec3 q = vec3(fract(p.x) - 0.5, p.y, fract(p.z) - 0.5);
  float d = p.y;
  float base = 0.0;
  for (int i = 0; i < n; ++i) {
    vec4 r = h4(vec3(cell, float(i)));
    vec3 halfSize = vec3(mix(0.1, 0.45, r.x), mix(0.02, 0.1, r.y) * s, mix(0.1, 0.45, r.z));
    vec3 centre =
        vec3((r.w - 0.5) * (0.9 - 2.0 * halfSize.x), base + halfSize.y, (r.x - 0.5) * (0.9 - 2.0 * halfSize.z));
    d = min(d, vmax(abs(q - centre) - halfSize));
    base += 2.0 * halfSize.y;
  }
  return d;
}
