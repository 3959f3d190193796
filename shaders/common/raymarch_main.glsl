// Ray-marching frame, second text: the camera ray with shake and the scene pass.
// Writes colour with ray distance (outColor0), the reflection already tinted
// with its blur factor (outColor1) and normal with parametric depth (outColor2).

uniform float uShake = 0.0;  // camera shake: up to 5 pixels either way per unit

// The jittered screen ray, moved by the same 1D fractal noise for every pixel of a frame.
Ray ScreenRayJit() {
  vec2 uv = gl_FragCoord.xy / uResolution + Jitter(int(uFrame));
  float magnitude = uShake * 10.0 / uResolution.x;
  uv.x += (perlin(uBeats * 5.0, 4, 2.0, 0.5) - 0.5) * magnitude;
  uv.y += (perlin(2334.0 + uBeats * 5.0, 4, 2.0, 0.5) - 0.5) * magnitude;
  return ScreenRayUV(uv);
}

void main() {
  Ray ray = ScreenRayJit();
#ifdef PIMPRAY
  PimpRay(ray);
#endif
  outColor1 = vec4(0.0);
#ifdef REFL_FACTOR
  // Reflections are traced on one pixel in REFL_FACTOR^2 and only where the
  // material reflects; the upsample pass fills the others.
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  bool reflectionPixel = pixel.x % REFL_FACTOR == 0 && pixel.y % REFL_FACTOR == 0;
#endif
  float fog = 0.0;
  vec4 reflectivity = vec4(0.0);
  // Bounce 0 is the primary ray, bounce 1 its reflection. Both run through the
  // one call site of Trace and Shade in this loop, so the scene's field is
  // compiled once for both rather than once per call.
  for (int bounce = ZERO; bounce < 2; ++bounce) {
    bool primary = bounce == 0;
#ifdef REFL_FACTOR
    int steps = primary ? STEPS : REFL_STEPS;
    float near = primary ? NEAR : REFL_NEAR;
    float far = primary ? FAR : REFL_FAR;
#else
    int steps = STEPS;
    float near = NEAR;
    float far = FAR;
#endif
    Hit hit = Trace(ray, steps, near, far);
    float hitFog = saturate(hit.totalDistance / far);
    // Depth is taken before the fog hook may change the fog weight.
    if (primary) outColor2 = vec4(hit.normal, hitFog);
    vec3 color = FogColor(hit, hitFog);
    bool missed = hit.totalDistance >= far;
    vec3 shaded = vec3(0.0);
    vec4 hitReflectivity = vec4(0.0);
    if (!missed) shaded = Shade(hit, hitReflectivity);
    if (primary) {
      if (missed) {
        outColor0 = vec4(color, hit.totalDistance);
        return;
      }
      outColor0 = vec4(mix(shaded, color, hitFog), hit.totalDistance);
      fog = hitFog;
      reflectivity = hitReflectivity;
#ifdef REFL_FACTOR
      if (!reflectionPixel || vmax(reflectivity.rgb) == 0.0) return;
      ray = Ray(hit.point, reflect(ray.direction, hit.normal));
#else
      return;
#endif
    } else {
      vec3 reflected = missed ? color : mix(shaded, color, saturate(hitFog + fog));
      outColor1 = vec4(reflected * reflectivity.rgb, reflectivity.a * saturate(hit.totalDistance * 0.08));
    }
  }
}
