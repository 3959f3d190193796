// SDF library: signed-distance primitives, domain-repetition operators and
// distance-combination operators. Needs the prelude (vmax, pR45, PI).
// Domain operators change p in place and return the cell index.

#define TAU (2.0 * PI)
#define PHI (sqrt(5.0) * 0.5 + 0.5)

// -1 for negative values, else 1 (also for 0, unlike sign()).
float sgn(float x) { return (x < 0.0) ? -1.0 : 1.0; }
vec2 sgn(vec2 v) { return vec2(sgn(v.x), sgn(v.y)); }
float square(float x) { return x * x; }
vec2 square(vec2 x) { return x * x; }
vec3 square(vec3 x) { return x * x; }
float lengthSqr(vec3 x) { return dot(x, x); }

// ---- Primitives.

float fSphere(vec3 p, float r) { return length(p) - r; }

// Plane with unit normal n.
float fPlane(vec3 p, vec3 n, float distanceFromOrigin) { return dot(p, n) + distanceFromOrigin; }

// Exact box / rectangle of half-size b.
float fBox(vec3 p, vec3 b) {
  vec3 d = abs(p) - b;
  return length(max(d, vec3(0.0))) + vmax(min(d, vec3(0.0)));
}
float fBox2(vec2 p, vec2 b) {
  vec2 d = abs(p) - b;
  return length(max(d, vec2(0.0))) + vmax(min(d, vec2(0.0)));
}
// Cheaper boxes: exact inside, too small outside near the edges and corners.
float fBoxCheap(vec3 p, vec3 b) { return vmax(abs(p) - b); }
float fBox2Cheap(vec2 p, vec2 b) { return vmax(abs(p) - b); }

// Cylinder around the y axis, half-height `height`.
float fCylinder(vec3 p, float r, float height) { return max(length(p.xz) - r, abs(p.y) - height); }

// Capsule around the y axis with half-length c of its straight part.
float fCapsule(vec3 p, float r, float c) {
  return mix(length(p.xz) - r, length(vec3(p.x, abs(p.y) - c, p.z)) - r, step(c, abs(p.y)));
}

float fLineSegment(vec3 p, vec3 a, vec3 b) {
  vec3 ab = b - a;
  float t = saturate(dot(p - a, ab) / dot(ab, ab));
  return length(ab * t + a - p);
}

float fCapsule(vec3 p, vec3 a, vec3 b, float r) { return fLineSegment(p, a, b) - r; }

// Torus in the xz plane.
float fTorus(vec3 p, float smallRadius, float largeRadius) {
  return length(vec2(length(p.xz) - largeRadius, p.y)) - smallRadius;
}

// Circle line of radius r in the xz plane.
float fCircle(vec3 p, float r) { return length(vec2(p.y, length(p.xz) - r)); }

// Flat disc of radius r in the xz plane.
float fDisc(vec3 p, float r) {
  float l = length(p.xz) - r;
  return (l < 0.0) ? abs(p.y) : length(vec2(p.y, l));
}

// Corner of the quarter plane x < 0, y < 0.
float fCorner(vec2 p) { return length(max(p, vec2(0.0))) + vmax(min(p, vec2(0.0))); }

// Hexagon of circumradius r, flat sides towards +-y.
float fHexagonCircumcircle2(vec2 p, float r) {
  vec2 q = abs(p);
  return max(q.x * sqrt(3.0) * 0.5 + q.y * 0.5, q.y) - r;
}

// Hexagonal prism along y: radius h.x, half-height h.y.
float fHexagonCircumcircle(vec3 p, vec2 h) {
  vec3 q = abs(p);
  return max(q.y - h.y, max(q.x * sqrt(3.0) * 0.5 + q.z * 0.5, q.z) - h.x);
}
float fHexagonIncircle(vec3 p, vec2 h) { return fHexagonCircumcircle(p, vec2(h.x * sqrt(3.0) * 0.5, h.y)); }

// Exact cone standing on y = 0 with its tip at y = height.
float fCone(vec3 p, float radius, float height) {
  vec2 q = vec2(length(p.xz), p.y);
  vec2 tip = q - vec2(0.0, height);
  vec2 mantleDir = normalize(vec2(height, radius));
  float mantle = dot(tip, mantleDir);
  float d = max(mantle, -q.y);
  float projected = dot(tip, vec2(mantleDir.y, -mantleDir.x));
  // Above the tip and beyond the base rim the nearest point is a vertex.
  if (q.y > height && projected < 0.0) d = max(d, length(tip));
  if (q.x > radius && projected > length(vec2(height, radius))) d = max(d, length(q - vec2(radius, 0.0)));
  return d;
}

// A blobby dodecahedral shape of radius about 1.5.
float fBlob(vec3 p) {
  p = abs(p);
  if (p.x < max(p.y, p.z)) p = p.yzx;
  if (p.x < max(p.y, p.z)) p = p.yzx;
  float b = max(max(max(dot(p, normalize(vec3(1.0))), dot(p.xz, normalize(vec2(PHI + 1.0, 1.0)))),
                    dot(p.yx, normalize(vec2(1.0, PHI)))),
                dot(p.xz, normalize(vec2(1.0, PHI))));
  float l = length(p);
  return l - 1.5 - 0.2 * (1.5 / 2.0) * cos(min(sqrt(1.01 - b / l) * (PI / 0.25), PI));
}

// ---- Generalized distance functions over a table of face normals.

const vec3 GDFVectors[19] = vec3[](
    normalize(vec3(1, 0, 0)), normalize(vec3(0, 1, 0)), normalize(vec3(0, 0, 1)),
    normalize(vec3(1, 1, 1)), normalize(vec3(-1, 1, 1)), normalize(vec3(1, -1, 1)), normalize(vec3(1, 1, -1)),
    normalize(vec3(0, 1, PHI + 1.0)), normalize(vec3(0, -1, PHI + 1.0)), normalize(vec3(PHI + 1.0, 0, 1)),
    normalize(vec3(-PHI - 1.0, 0, 1)), normalize(vec3(1, PHI + 1.0, 0)), normalize(vec3(-1, PHI + 1.0, 0)),
    normalize(vec3(0, PHI, 1)), normalize(vec3(0, -PHI, 1)), normalize(vec3(1, 0, PHI)), normalize(vec3(-1, 0, PHI)),
    normalize(vec3(PHI, 1, 0)), normalize(vec3(-PHI, 1, 0)));

// Rounded by the exponent e (large e approaches the sharp version).
float fGDF(vec3 p, float r, float e, int begin, int end) {
  float d = 0.0;
  for (int i = begin; i <= end; ++i) d += pow(abs(dot(p, GDFVectors[i])), e);
  return pow(d, 1.0 / e) - r;
}
float fGDF(vec3 p, float r, int begin, int end) {
  float d = 0.0;
  for (int i = begin; i <= end; ++i) d = max(d, abs(dot(p, GDFVectors[i])));
  return d - r;
}

float fOctahedron(vec3 p, float r, float e) { return fGDF(p, r, e, 3, 6); }
float fDodecahedron(vec3 p, float r, float e) { return fGDF(p, r, e, 13, 18); }
float fIcosahedron(vec3 p, float r, float e) { return fGDF(p, r, e, 3, 12); }
float fTruncatedOctahedron(vec3 p, float r, float e) { return fGDF(p, r, e, 0, 6); }
float fTruncatedIcosahedron(vec3 p, float r, float e) { return fGDF(p, r, e, 3, 18); }
float fOctahedron(vec3 p, float r) { return fGDF(p, r, 3, 6); }
float fDodecahedron(vec3 p, float r) { return fGDF(p, r, 13, 18); }
float fIcosahedron(vec3 p, float r) { return fGDF(p, r, 3, 12); }
float fTruncatedOctahedron(vec3 p, float r) { return fGDF(p, r, 0, 6); }
float fTruncatedIcosahedron(vec3 p, float r) { return fGDF(p, r, 3, 18); }

// ---- Domain operators. They rely on GLSL's mod being x - y * floor(x / y),
// which is never negative for a positive period.

float pMod1(inout float p, float size) {
  float halfsize = size * 0.5;
  float c = floor((p + halfsize) / size);
  p = mod(p + halfsize, size) - halfsize;
  return c;
}

vec2 pMod2(inout vec2 p, vec2 size) {
  vec2 c = floor((p + size * 0.5) / size);
  p = mod(p + size * 0.5, size) - size * 0.5;
  return c;
}

// Cells with an even index are mirrored.
float pModMirror1(inout float p, float size) {
  float halfsize = size * 0.5;
  float c = floor((p + halfsize) / size);
  p = mod(p + halfsize, size) - halfsize;
  p *= mod(c, 2.0) * 2.0 - 1.0;
  return c;
}

vec2 pModMirror2(inout vec2 p, vec2 size) {
  vec2 halfsize = size * 0.5;
  vec2 c = floor((p + halfsize) / size);
  p = mod(p + halfsize, size) - halfsize;
  p *= mod(c, vec2(2.0)) * 2.0 - vec2(1.0);
  return c;
}

// Repeats only the side p >= 0; the negative side keeps one unrepeated copy
// but still gets its (negative) cell index.
float pModSingle1(inout float p, float size) {
  float halfsize = size * 0.5;
  float c = floor((p + halfsize) / size);
  if (p >= 0.0) p = mod(p + halfsize, size) - halfsize;
  return c;
}

// Repetitions around the origin, cell 0 centred on +x. The cell straddling
// the negative x axis is split by atan's branch cut; both halves get |c|.
float pModPolar(inout vec2 p, float repetitions) {
  float angle = 2.0 * PI / repetitions;
  float a = atanSafe(p.y, p.x) + angle / 2.0;
  float r = length(p);
  float c = floor(a / angle);
  a = mod(a, angle) - angle / 2.0;
  p = vec2(cos(a), sin(a)) * r;
  if (abs(c) >= (repetitions / 2.0)) c = abs(c);
  return c;
}

// Grid of mirrored cells folded along the diagonal; returns the 2x2 block index.
vec2 pModGrid2(inout vec2 p, vec2 size) {
  vec2 c = floor((p + size * 0.5) / size);
  p = mod(p + size * 0.5, size) - size * 0.5;
  p *= mod(c, vec2(2.0)) * 2.0 - vec2(1.0);
  p -= size / 2.0;
  if (p.x > p.y) p.xy = p.yx;
  return floor(c / 2.0);
}

// Mirrors at the plane p = 0 and moves the plane to dist; returns the side.
float pMirror(inout float p, float dist) {
  float s = sgn(p);
  p = abs(p) - dist;
  return s;
}

// Mirrors both axes and swaps them so that p.x >= p.y.
vec2 pMirrorOctant(inout vec2 p, vec2 dist) {
  vec2 s = sgn(p);
  pMirror(p.x, dist.x);
  pMirror(p.y, dist.y);
  if (p.y > p.x) p.xy = p.yx;
  return s;
}

// Reflects the negative side of the plane dot(p, n) + offset = 0 onto the positive side.
float pReflect(inout vec3 p, vec3 planeNormal, float offset) {
  float t = dot(p, planeNormal) + offset;
  if (t < 0.0) p = p - (2.0 * t) * planeNormal;
  return sgn(t);
}

// ---- Combination operators: a and b are distances, r a radius.

float fOpUnionChamfer(float a, float b, float r) { return min(min(a, b), (a - r + b) * sqrt(0.5)); }
float fOpIntersectionChamfer(float a, float b, float r) { return max(max(a, b), (a + r + b) * sqrt(0.5)); }
float fOpDifferenceChamfer(float a, float b, float r) { return fOpIntersectionChamfer(a, -b, r); }

float fOpUnionRound(float a, float b, float r) {
  vec2 u = max(vec2(r - a, r - b), vec2(0.0));
  return max(r, min(a, b)) - length(u);
}
float fOpIntersectionRound(float a, float b, float r) {
  vec2 u = max(vec2(r + a, r + b), vec2(0.0));
  return min(-r, max(a, b)) + length(u);
}
float fOpDifferenceRound(float a, float b, float r) { return fOpIntersectionRound(a, -b, r); }

// n steps within radius r.
float fOpUnionStairs(float a, float b, float r, float n) {
  float s = r / n;
  float u = b - r;
  return min(min(a, b), 0.5 * (u + a + abs(mod(u - a + s, 2.0 * s) - s)));
}
float fOpIntersectionStairs(float a, float b, float r, float n) { return -fOpUnionStairs(-a, -b, r, n); }
float fOpDifferenceStairs(float a, float b, float r, float n) { return -fOpUnionStairs(-a, b, r, n); }

float fOpUnionSoft(float a, float b, float r) {
  float e = max(r - abs(a - b), 0.0);
  return min(a, b) - e * e * 0.25 / r;
}

// A pipe of radius r along the intersection of the two surfaces.
float fOpPipe(float a, float b, float r) { return length(vec2(a, b)) - r; }
// A v-shaped groove of b cut into a.
float fOpEngrave(float a, float b, float r) { return max(a, (a + r - abs(b)) * sqrt(0.5)); }
// A groove of depth ra and half-width rb cut into a where b crosses it.
float fOpGroove(float a, float b, float ra, float rb) { return max(a, min(a + ra, rb - abs(b))); }
// A tongue of height ra and half-width rb standing out of a where b crosses it.
float fOpTongue(float a, float b, float ra, float rb) { return min(a, max(a - ra, abs(b) - rb)); }

// n columns along the seam of the two surfaces within radius r.
float fOpUnionColumns(float a, float b, float r, float n) {
  if (a >= r || b >= r) return min(a, b);
  vec2 p = vec2(a, b);
  float columnRadius = r * sqrt(2.0) / ((n - 1.0) * 2.0 + sqrt(2.0));
  pR45(p);
  p.x -= sqrt(2.0) / 2.0 * r;
  p.x += columnRadius * sqrt(2.0);
  if (mod(n, 2.0) == 1.0) p.y += columnRadius;
  pMod1(p.y, columnRadius * 2.0);
  float result = min(length(p) - columnRadius, p.x);
  return min(min(result, a), b);
}

float fOpDifferenceColumns(float a, float b, float r, float n) {
  a = -a;
  if (a >= r || b >= r) return -min(a, b);
  vec2 p = vec2(a, b);
  float columnRadius = r * sqrt(2.0) / ((n - 1.0) * 2.0 + sqrt(2.0));
  pR45(p);
  p.y += columnRadius;
  p.x -= sqrt(2.0) / 2.0 * r;
  p.x += -columnRadius * sqrt(2.0) / 2.0;
  if (mod(n, 2.0) == 1.0) p.y += columnRadius;
  pMod1(p.y, columnRadius * 2.0);
  float result = max(columnRadius - length(p), p.x);
  return -min(min(result, a), b);
}

float fOpIntersectionColumns(float a, float b, float r, float n) { return fOpDifferenceColumns(a, -b, r, n); }
