// Morph hall scene, materials: drone (0), cyan blobs with glowing outer
// spheres and spikes (20), striped pod (21), black glossy arms and rails (22,
// 30), ribs (25), emblem floor (26), pedestals (27), sign-panel wall (28),
// ceiling (29). Reads uImages[2] hull stripes, [3] circular emblem, [4] sign panel.

#define HALL_CYAN RGB(80, 235, 235)

Material GetMaterial(Hit hit)
{
    Material result = Material(vec3(1.0), 0.0, 0.1, 0.2, 0.0, 0.0, 0.0, vec3(0.0));
    vec3 m = hit.materialId.xyz;
    int id = int(hit.materialId.w);
    if (id == 0) {
        GetDroneMaterial(hit, result);
    } else if (id == 20) {
        // Bright veins where the noise crosses 0.5, on the core only; the glow
        // rises from radius 1.2 outwards.
        float l = clampedremap(abs(perlin(4.0 * m, 1, 2.0, 0.5) - 0.5), 0.03, 0.06, 1.0, 0.0) *
                  clampedremap(length(m), 1.0, 1.1, 1.0, 0.0);
        result.albedo = mix(HALL_CYAN, HALL_CYAN * 3.0, l);
        result.additive = RGB(280, 235, 235) * clampedremap(length(m), 1.2, 1.5, 0.0, 0.9);
    } else if (id == 21) {
        // atanSafe: on the pod's axis both arguments are 0, where atan is undefined.
        vec4 stripes = texture(uImages[2], vec2(0.22 + 0.5 * atanSafe(m.z, m.x) / PI, 0.4 * m.y));
        result.albedo = stripes.rgb;
        float w = stripes.a;
        result.albedo = mix(result.albedo, vec3(0.01), w);
        result.metallicity = mix(result.metallicity, 0.5, w);
        result.specularity = mix(result.specularity, 0.5, w);
        result.specularRoughness = mix(result.specularRoughness, 0.02, w);
    } else if (id == 22 || id == 30) {
        result.albedo = vec3(0.0);
        result.specularity = 1.0;
    } else if (id == 25) {
        result.albedo = vec3(0.0);
        result.specularity = 0.3;
    } else if (id == 26) {
        vec3 emblem = texture(uImages[3], vec2(m.z, -m.x) / 6.0 + 0.5).rgb;
        result.albedo = 0.7 * emblem;
        result.reflectivity = 0.3 * vmin(emblem);
    } else if (id == 27) {
        // Black gloss below 0.2, white matt above with a black band at 0.35.
        float band = clampedremap(abs(m.y - 0.35), 0.1, 0.11, 1.0, 0.0);
        bool low = m.y < 0.2;
        result.albedo = low ? vec3(0.0) : vec3(1.0 - band);
        result.specularity = low ? 1.0 : 0.0;
    } else if (id == 28) {
        result.albedo = texture(uImages[4], m.zy / 6.0 + vec2(0.5, 0.1)).rgb;
    } else if (id == 29) {
        result.albedo = RGB(199, 162, 105);
    }
    return result;
}
