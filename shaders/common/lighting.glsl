// Lighting library: diffuse and specular models, the soft-shadow march and
// the light functions a scene's Lighting text sums up. Stands after the
// scene's field text (it needs fField(vec3, out vec4)) and before the frame.
// Every light function takes the direction towards the light.

#define EPSILON_ZERO vec2(2.0 * EPSILON, 0.0)

// The scene's distance with the material id discarded.
float fField(vec3 point) {
  vec4 materialId;
  return fField(point, materialId);
}

// Lambert for roughness 0, blending towards a softened rim-darkened lobe up to 1.
float orenNayarDiffuse(float satNdotV, float satNdotL, float roughness) {
  float lambert = satNdotL;
  if (roughness == 0.0) return lambert;
  float softRim = saturate(1.0 - satNdotV * 0.5);
  float fakey = pow(lambert * softRim, 0.85);
  return mix(lambert, fakey * 0.85, roughness);
}

float G1V(float dotNV, float k) { return 1.0 / (dotNV * (1.0 - k) + k); }

// GGX lobe with Schlick Fresnel (F0 = 0.5) and the Smith visibility term.
float ggxSpecular(float NdotV, float NdotL, vec3 N, vec3 L, vec3 V, float roughness) {
  const float F0 = 0.5;
  vec3 H = normalize(V + L);
  float NdotH = saturate(dot(N, H));
  float LdotH = saturate(dot(L, H));
  float a2 = roughness * roughness;
  float D = a2 / (PI * sqr(NdotH * NdotH * (a2 - 1.0) + 1.0));
  float F = F0 + (1.0 - F0) * pow(1.0 - LdotH, 5.0);
  float vis = G1V(NdotL, a2 / 2.0) * G1V(NdotV, a2 / 2.0);
  return NdotL * D * F * vis;
}

// Sphere-traced soft shadow: 0 in full shadow, 1 in full light. The step is
// scaled from fudgeStart at the start to fudgeEnd at `far` (curve fadeSpeed).
float Shadow(Ray ray, float near, float far, float hardness, int iterations, float fudgeStart, float fudgeEnd,
             float fadeSpeed) {
  float dist = near;
  float attenuation = 1.0;
  for (int i = 0; i < iterations; ++i) {
    float sampleDist = fField(ray.origin + ray.direction * dist);
    if (sampleDist < EPSILON) return 0.0;
    if (dist > far) return attenuation;
    attenuation = min(attenuation, hardness * sampleDist / dist);
    dist += sampleDist * mix(fudgeStart, fudgeEnd, pow(dist / far, fadeSpeed));
  }
  return attenuation;
}

vec3 AmbientLight(LightData data, vec3 color) {
  return data.material.albedo * color * (1.0 - data.material.specularity);
}

// Largest where the normal is perpendicular to the view ray, 0 where it faces the eye.
vec3 RimLight(LightData data, vec3 color, float power) {
  float rim = saturate(1.0 + dot(data.hit.normal, data.hit.ray.direction));
  return pow(rim, power) * data.material.albedo * color;
}

vec3 DirectionalLightNoSpec(LightData data, vec3 direction, vec3 color) {
  vec3 L = normalize(direction);
  float satNdotL = saturate(dot(data.hit.normal, L));
  return data.material.albedo * orenNayarDiffuse(data.satNdotV, satNdotL, data.material.roughness) * color;
}

vec3 DirectionalSpecular(LightData data, vec3 direction, vec3 color) {
  vec3 L = normalize(direction);
  vec3 N = data.hit.normal;
  float roughness = max(0.001, data.material.specularRoughness);
  return color * data.reflectedColor * data.material.specularity *
         ggxSpecular(data.satNdotV, saturate(dot(N, L)), N, L, -data.hit.ray.direction, roughness);
}

vec3 DirectionalLight(LightData data, vec3 direction, vec3 color) {
  return DirectionalLightNoSpec(data, direction, color) * (1.0 - data.material.specularity) +
         DirectionalSpecular(data, direction, color);
}

// The shadow darkens the diffuse term fully and the highlight less the rougher
// it is (specularRoughness 1: highlights ignore the shadow).
vec3 DirectionalLightShadow(LightData data, vec3 direction, vec3 color, float shadowAmount, float shadowHardness,
                            int iterations, float near, float far, float fudgeStart, float fudgeEnd, float fadeSpeed) {
  Ray shadowRay = Ray(data.hit.point, normalize(direction));
  float a = mix(1.0, Shadow(shadowRay, near, far, shadowHardness, iterations, fudgeStart, fudgeEnd, fadeSpeed),
                shadowAmount);
  return DirectionalLightNoSpec(data, direction, color) * (1.0 - data.material.specularity) * a +
         DirectionalSpecular(data, direction, color) * mix(a, 1.0, data.material.specularRoughness);
}

// 1 / (1 + distance^falloff), cut to exactly 0 below EPSILON.
float PointAttenuation(float dist, float falloff) {
  float attenuation = 1.0 / (1.0 + pow(dist, falloff));
  return (attenuation < EPSILON) ? 0.0 : attenuation;
}

vec3 PointLightNoSpec(LightData data, vec3 point, vec3 color, float falloff) {
  vec3 toLight = point - data.hit.point;
  float attenuation = PointAttenuation(length(toLight), falloff);
  if (attenuation == 0.0) return vec3(0.0);
  return DirectionalLightNoSpec(data, toLight, color) * attenuation;
}

vec3 PointLight(LightData data, vec3 point, vec3 color, float falloff) {
  vec3 toLight = point - data.hit.point;
  float attenuation = PointAttenuation(length(toLight), falloff);
  if (attenuation == 0.0) return vec3(0.0);
  return DirectionalLight(data, toLight, color) * attenuation;
}

// The shadow march ends at the light or at `far`, whichever is nearer.
vec3 PointLightShadow(LightData data, vec3 point, vec3 color, float falloff, float shadowAmount, float shadowHardness,
                      int iterations, float near, float far, float fudgeStart, float fudgeEnd, float fadeSpeed) {
  vec3 toLight = point - data.hit.point;
  float dist = length(toLight);
  float attenuation = PointAttenuation(dist, falloff);
  if (attenuation == 0.0) return vec3(0.0);
  return DirectionalLightShadow(data, toLight, color, shadowAmount, shadowHardness, iterations, near, min(dist, far),
                                fudgeStart, fudgeEnd, fadeSpeed) *
         attenuation;
}

// Shorter overloads of the shadowed lights: the missing trailing parameters
// come from one set of defaults. The parameters named NEAR and FAR shadow the
// scene defines inside the macro, so the defaults do not follow the scene.
#define SHADOW_LIGHT_DEFAULTS(SHADOW_AMOUNT, HARDNESS, ITERATIONS, NEAR, FAR, FUDGE_START, FUDGE_END, FADE_SPEED)      \
  vec3 DirectionalLightShadow(LightData data, vec3 direction, vec3 color) {                                            \
    return DirectionalLightShadow(data, direction, color, SHADOW_AMOUNT, HARDNESS, ITERATIONS, NEAR, FAR, FUDGE_START, \
                                  FUDGE_END, FADE_SPEED);                                                              \
  }                                                                                                                    \
  vec3 DirectionalLightShadow(LightData data, vec3 direction, vec3 color, float amount, float hardness) {             \
    return DirectionalLightShadow(data, direction, color, amount, hardness, ITERATIONS, NEAR, FAR, FUDGE_START,        \
                                  FUDGE_END, FADE_SPEED);                                                              \
  }                                                                                                                    \
  vec3 DirectionalLightShadow(LightData data, vec3 direction, vec3 color, float amount, float hardness, int steps) {  \
    return DirectionalLightShadow(data, direction, color, amount, hardness, steps, NEAR, FAR, FUDGE_START, FUDGE_END,  \
                                  FADE_SPEED);                                                                         \
  }                                                                                                                    \
  vec3 DirectionalLightShadow(LightData data, vec3 direction, vec3 color, float amount, float hardness, int steps,    \
                              float near, float far) {                                                                 \
    return DirectionalLightShadow(data, direction, color, amount, hardness, steps, near, far, FUDGE_START, FUDGE_END,  \
                                  FADE_SPEED);                                                                         \
  }                                                                                                                    \
  vec3 PointLightShadow(LightData data, vec3 point, vec3 color, float falloff) {                                       \
    return PointLightShadow(data, point, color, falloff, SHADOW_AMOUNT, HARDNESS, ITERATIONS, NEAR, FAR, FUDGE_START,  \
                            FUDGE_END, FADE_SPEED);                                                                    \
  }                                                                                                                    \
  vec3 PointLightShadow(LightData data, vec3 point, vec3 color, float falloff, float amount, float hardness) {        \
    return PointLightShadow(data, point, color, falloff, amount, hardness, ITERATIONS, NEAR, FAR, FUDGE_START,         \
                            FUDGE_END, FADE_SPEED);                                                                    \
  }                                                                                                                    \
  vec3 PointLightShadow(LightData data, vec3 point, vec3 color, float falloff, float amount, float hardness,          \
                        int steps) {                                                                                   \
    return PointLightShadow(data, point, color, falloff, amount, hardness, steps, NEAR, FAR, FUDGE_START, FUDGE_END,   \
                            FADE_SPEED);                                                                               \
  }                                                                                                                    \
  vec3 PointLightShadow(LightData data, vec3 point, vec3 color, float falloff, float amount, float hardness,          \
                        int steps, float near, float far) {                                                            \
    return PointLightShadow(data, point, color, falloff, amount, hardness, steps, near, far, FUDGE_START, FUDGE_END,   \
                            FADE_SPEED);                                                                               \
  }
SHADOW_LIGHT_DEFAULTS(1.0, 64.0, 40, 0.1, 40.0, 1.0, 1.0, 1.0)
#undef SHADOW_LIGHT_DEFAULTS

// Light from an emissive distance function FUNC (a function of vec3): the
// direction is minus the gradient of FUNC at the shaded point (EPSILON_ZERO
// taps), the distance |FUNC|, the attenuation 1 / (1 + distance)^falloff.
#define EMISSIVE_DIRECTION(FUNC, P)                                            \
  (-vec3(FUNC((P) + EPSILON_ZERO.xyy) - FUNC((P) - EPSILON_ZERO.xyy),          \
         FUNC((P) + EPSILON_ZERO.yxy) - FUNC((P) - EPSILON_ZERO.yxy),          \
         FUNC((P) + EPSILON_ZERO.yyx) - FUNC((P) - EPSILON_ZERO.yyx)))
#define EMISSIVE_ATTENUATION(FUNC, P, FALLOFF) (1.0 / pow(1.0 + abs(FUNC(P)), FALLOFF))
#define EmissiveLight(data, FUNC, color, falloff)                                            \
  (DirectionalLight(data, EMISSIVE_DIRECTION(FUNC, (data).hit.point), color) *                \
   EMISSIVE_ATTENUATION(FUNC, (data).hit.point, falloff))
#define EmissiveLightNoSpec(data, FUNC, color, falloff)                                      \
  (DirectionalLightNoSpec(data, EMISSIVE_DIRECTION(FUNC, (data).hit.point), color) *          \
   EMISSIVE_ATTENUATION(FUNC, (data).hit.point, falloff))
// The shadow march ends at the emitter's surface.
#define EmissiveLightShadow(data, FUNC, color, falloff)                                                        \
  (DirectionalLightShadow(data, EMISSIVE_DIRECTION(FUNC, (data).hit.point), color, 1.0, 64.0, 40, 0.1,          \
                          abs(FUNC((data).hit.point))) *                                                        \
   EMISSIVE_ATTENUATION(FUNC, (data).hit.point, falloff))
#define EmissiveLightNoSpecShadow(data, FUNC, color, falloff)                                                  \
  (DirectionalLightNoSpec(data, EMISSIVE_DIRECTION(FUNC, (data).hit.point), color) *                            \
   Shadow(Ray((data).hit.point, normalize(EMISSIVE_DIRECTION(FUNC, (data).hit.point))), 0.1,                      \
          abs(FUNC((data).hit.point)), 64.0, 40, 1.0, 1.0, 1.0) *                                                 \
   EMISSIVE_ATTENUATION(FUNC, (data).hit.point, falloff))
