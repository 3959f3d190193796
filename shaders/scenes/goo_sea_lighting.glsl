// Goo sea scene, light rig: a shadowed high sun at 0.8 strength, a warm fill
// from above, a cool bounce from below, ambient and rim.

vec3 Lighting(LightData data)
{
    vec3 light = 0.8 * DirectionalLightShadow(data, -vec3(-0.272, -0.766, -0.583), vec3(1.3, 1.1, 0.95));
    light += DirectionalLight(data, -vec3(-0.211, 0.866, -0.453), vec3(0.4, 0.24, 0.1));
    light += DirectionalLight(data, -vec3(-0.211, -0.866, 0.453), vec3(0.035, 0.14, 0.2));
    light += AmbientLight(data, vec3(0.1, 0.15, 0.2));
    light += RimLight(data, vec3(0.1, 0.1, 0.1), 4.0);
    return light;
}
