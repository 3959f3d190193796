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
  Hit hit = Trace(ray, STEPS, NEAR, FAR);
  float fog = saturate(hit.totalDistance / FAR);
  // Depth is taken before the fog hook may change the fog weight.
  float depth = fog;
  vec3 color = FogColor(hit, fog);
  outColor2 = vec4(hit.normal, depth);
  outColor1 = vec4(0.0);
  if (hit.totalDistance >= FAR) {
    outColor0 = vec4(color, hit.totalDistance);
    return;
  }
  vec4 reflectivity;
  vec3 shaded = Shade(hit, reflectivity);
  outColor0 = vec4(mix(shaded, color, fog), hit.totalDistance);
#ifdef REFL_FACTOR
  // Reflections are traced on one pixel in REFL_FACTOR^2 and only where the
  // material reflects; the upsample pass fills the others.
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  if (pixel.x % REFL_FACTOR != 0 || pixel.y % REFL_FACTOR != 0 || vmax(reflectivity.rgb) == 0.0) return;
  Hit reflection = Trace(Ray(hit.point, reflect(ray.direction, hit.normal)), REFL_STEPS, REFL_NEAR, REFL_FAR);
  float reflectionFog = saturate(reflection.totalDistance / REFL_FAR);
  vec3 reflected = FogColor(reflection, reflectionFog);
  if (reflection.totalDistance < REFL_FAR) reflected = mix(Shade(reflection), reflected, saturate(reflectionFog + fog));
  outColor1 = vec4(reflected * reflectivity.rgb, reflectivity.a * saturate(reflection.totalDistance * 0.08));
#endif
}
