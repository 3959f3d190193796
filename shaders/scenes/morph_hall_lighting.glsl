// Morph hall scene, light rig: a warm key from behind the camera's usual side,
// a warm fill from below, a cool ambient, all dimmed to 0.3 while the blast
// beam stands, the beam's cyan point light 2 units up its axis, and a flicker
// of the whole sum with the beat.

uniform float uBlastBeamIntensity = 0.0;  // 0..1
uniform float uBlastBeamZ = 0.0;          // z of the beam's vertical axis through x = 0

vec3 Lighting(LightData data)
{
    float env = mix(1.0, 0.3, uBlastBeamIntensity);
    vec3 light = env * DirectionalLight(data, normalize(vec3(0.272, 0.266, 0.883)), vec3(1.3, 1.1, 0.95));
    light += env * DirectionalLight(data, vec3(0.211, -0.866, 0.453), vec3(0.4, 0.24, 0.1));
    light += env * AmbientLight(data, vec3(0.1, 0.15, 0.2));
    light += uBlastBeamIntensity * PointLight(data, vec3(0.0, 2.0, uBlastBeamZ), RGB(80, 235, 235) * 100.0, 10.0);
    return light * (0.6 + 0.4 * snoise(uBeats * 2.0));
}
