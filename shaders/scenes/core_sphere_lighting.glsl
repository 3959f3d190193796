// Core sphere scene, light rig: a key and a fill from inside the sphere that
// come up with uLightInside, a cool bounce from below and ambient, all
// flickering with the beat, plus the drone's own steady warm lamp.

uniform float uLightInside = 0.0;  // 0: only bounce, ambient and the drone lamp; 1: the full rig

vec3 Lighting(LightData data)
{
    vec3 light = uLightInside * DirectionalLight(data, -vec3(-0.272, -0.766, -0.583), vec3(1.3, 1.1, 0.95));
    light += uLightInside * DirectionalLight(data, -vec3(-0.211, 0.866, -0.453), vec3(0.4, 0.24, 0.1));
    light += DirectionalLight(data, -vec3(-0.211, -0.866, 0.453), vec3(0.035, 0.14, 0.2));
    light += AmbientLight(data, vec3(0.1, 0.15, 0.2));
    light *= 0.6 + 0.4 * snoise(uBeats * 2.0);
    return light + PointLight(data, uDronePos, RGB(255, 255, 128), 0.5);
}
