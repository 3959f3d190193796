// Ray-marching frame, first text: the sphere tracer with candidate selection and
// the bumped normal, and Shade with ambient occlusion. Needs the scene hooks
// fField, Bump, GetMaterial and Lighting, and the lighting library.

// Over-relaxed sphere tracing: steps are 1.2 x the distance until two
// consecutive unbounding spheres fail to overlap, then the step is undone and
// plain tracing continues. The hit is the sample with the smallest distance
// relative to t, so a march ending on the step limit still lands on the
// surface it came closest to.
// Offset 0 for i = 0, else eps along axis i - 1.
vec3 AxisOffset(int i, float eps) { return vec3(i == 1, i == 2, i == 3) * eps; }

Hit Trace(Ray ray, int steps, float near, float far) {
  float fudge = 1.2;
  float t = near;
  float candidateError = uintBitsToFloat(0x7F800000u);  // +infinity
  float candidateT = near;
  float previousRadius = 0.0;
  float stepLength = 0.0;
  float pixelRadius = 0.0005 * sin(uFovBias * PI);
  for (int i = 0; i < steps; ++i) {
    float signedRadius = fField(ray.origin + ray.direction * t);
    float radius = abs(signedRadius);
    bool failed = fudge > 1.0 && radius + previousRadius < stepLength;
    if (failed) {
      stepLength -= fudge * stepLength;
      fudge = 1.0;
    } else {
      stepLength = signedRadius * fudge;
    }
    previousRadius = radius;
    float error = radius / t;
    if (!failed && error < candidateError) {
      candidateT = t;
      candidateError = error;
    }
    if ((!failed && error < pixelRadius) || t > far) break;
    t += stepLength;
  }

  Hit hit;
  hit.ray = ray;
  if (t > far) {
    hit.point = vec3(0.0);
    hit.normal = vec3(0.0);
    hit.materialId = vec4(0.0);
    hit.totalDistance = far;
    return hit;
  }

  // Three refinement steps towards the surface; the cursor stays 0.002 short
  // of each sample, the distance takes the full sample.
  vec3 cursor = ray.origin + ray.direction * candidateT;
  for (int i = ZERO; i < 3; ++i) {
    float sampleDist = fField(cursor);
    cursor += ray.direction * (sampleDist - 0.002);
    candidateT += sampleDist;
  }
  // The sample at the cursor (with its material) and the normal taps one
  // pixel footprint apart at this distance, from one call site of the field.
  float eps = (uFrustum[2].y - uFrustum[0].y) / uResolution.y * candidateT;
  vec4 materialId = vec4(0.0);
  float sampleDist = 0.0;
  vec3 taps = vec3(0.0);
  for (int i = ZERO; i < 4; ++i) {
    vec4 tapMaterial;
    float tap = fField(cursor + AxisOffset(i, eps), tapMaterial);
    if (i == 0) {
      sampleDist = tap;
      materialId = tapMaterial;
    } else {
      taps[i - 1] = tap;
    }
  }
  hit.point = cursor;
  hit.materialId = materialId;
  hit.totalDistance = candidateT;
  hit.normal = normalize(taps - sampleDist);
  // Bump sees the unbumped hit and tilts the normal only.
  float bump0 = 0.0;
  vec3 bumps = vec3(0.0);
  for (int i = ZERO; i < 4; ++i) {
    float b = Bump(AxisOffset(i, eps), hit);
    if (i == 0) {
      bump0 = b;
    } else {
      bumps[i - 1] = b;
    }
  }
  hit.normal = normalize(taps + bumps - sampleDist - bump0);
  return hit;
}

// Colour of a hit point; reflectivity gets the reflection tint (rgb) and the
// material's blur factor (a).
vec3 Shade(Hit hit, out vec4 reflectivity) {
  float ao = 1.0;
#ifdef AO_WEIGHT
  const float aoDistance[5] = float[](0.05, 0.2, 0.5, 1.5, 3.0);
  const float aoWeight[5] = float[](1.0, 0.5, 0.3, 0.2, 0.1);
  for (int i = ZERO; i < 5; ++i) {
    float d = aoDistance[i] * AO_RADIUS;
    ao *= mix(1.0, saturate(fField(hit.point + hit.normal * d) / d), aoWeight[i] * AO_WEIGHT);
  }
#endif
  Material material = GetMaterial(hit);
  vec3 tint = mix(vec3(1.0), material.albedo, material.metallicity);
  reflectivity = vec4(tint * material.reflectivity, material.blur);
  LightData data;
  data.hit = hit;
  data.reflectedColor = tint;
  data.satNdotV = saturate(dot(hit.normal, -hit.ray.direction));
  data.material = material;
  // Emission is not occluded.
  return ao * Lighting(data) + material.additive;
}

vec3 Shade(Hit hit) {
  vec4 reflectivity;
  return Shade(hit, reflectivity);
}
