// Desert wall scene, light rig: a shadowed low sun from beyond the wall, a warm
// sky fill, a cool bounce from below, ambient and rim, the wall lamp beside the
// opening (uWallLight) and the eye's cyan glow while the lasers are on.

uniform float uWallLight = 0.0;  // 0..1, the lamp at (5, 6, 149)

vec3 Lighting(LightData data)
{
    vec3 light = DirectionalLightShadow(data, -vec3(-0.272, -0.666, -0.283), vec3(1.3, 1.1, 0.95), 1.0, 64.0, 60, 0.1,
                                        40.0, 1.0, 1.0, 1.0);
    light += DirectionalLight(data, -vec3(-0.211, 0.866, -0.453), vec3(0.4, 0.24, 0.1));
    light += DirectionalLight(data, -vec3(-0.211, -0.866, 0.453), vec3(0.035, 0.14, 0.2));
    light += AmbientLight(data, vec3(0.1, 0.15, 0.2));
    light += RimLight(data, vec3(0.1, 0.1, 0.1), 4.0);
    light += uWallLight * PointLight(data, vec3(5.0, 6.0, 149.0), RGB(255, 255, 160) * 2.0, 1.0);
    if (uLaserIntensity > 0.0) light += uLaserIntensity * PointLight(data, vec3(0.0, 4.65, 149.4), DESERT_CYAN, 0.1);
    return light;
}
