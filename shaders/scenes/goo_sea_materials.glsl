// Goo sea scene, materials: drone (0), goo with sparkles (50 + goo amount / 2),
// arm (51), glowing joint rings and boats (52), the hot ball (53), islands
// with contour lines (54), building with its lit tunnel (55) and doors (56).
// Inputs: uImages[5] scratch vector, [6] cyan contours, [7] panel lines,
// [9] dark hull bands, [13] planet sheet with its label in alpha.

#define GOO_ORANGE RGB(255, 76, 0)

void GooMaterial(Hit hit, inout Material result)
{
    vec3 m = hit.materialId.xyz;
    float g = (hit.materialId.w - 50.0) * 2.0;  // goo amount: 1 open goo, 0 shore
    vec2 a = 0.125 * m.xz + (1.0 - g) * vec2(0.1);
    result.albedo = mix(texture(uImages[6], a).rgb, texture(uImages[6], a * 0.125).rgb,
                        clampedremap(hit.totalDistance, 5.0, 40.0, 0.0, 1.0));
    // Sparkles drift along x in bands; the drift speeds up with the beat.
    vec2 s = 8.5 * m.xz + vec2(12.0 * g, 0.0);
    s.x += max(0.0, -sin(12.0 * m.z)) * sqr(0.0050 * uBeats);
    result.albedo *= clampedremap(texture(uImages[5], s).y, 0.7, 0.9, 1.0, 6.0);
    float b = clampedremap(texture(uImages[5], 2.0 * s + vec2(0.0, 0.001 * uBeats)).y, 0.5, 0.9, 1.0,
                           clampedremap(hit.totalDistance, 0.0, 8.0, 6.0, 1.0));
    result.albedo *= b;
    result.albedo *= clampedremap(texture(uImages[5], 0.03 * s).y, 0.1, 0.3, 0.3, 1.0);
    result.specularity = clampedremap(b, 1.0, 6.0, 0.4, 0.9);
    result.metallicity = 1.0;
    result.specularRoughness = 0.1;
}

// Doors: hull bands at two scales and the planet sheet's label, mirrored on
// the half towards +z so both halves read outwards.
void DoorMaterial(Hit hit, inout Material result)
{
    vec3 m = hit.materialId.xyz;
    vec2 t = m.yz * vec2(-0.125, 0.125);
    result.albedo = min(texture(uImages[9], t).rgb, texture(uImages[9], 4.0 * t).rgb);
    vec3 q = m;
    if (hit.point.z > kBuilding.z) q.z = -q.z;
    float label = texture(uImages[13], q.zy * 0.1 + vec2(-0.01, 0.25)).a;
    result.albedo = mix(result.albedo, GOO_ORANGE, label);
    result.additive += GOO_ORANGE * 0.05 * label;
}

Material GetMaterial(Hit hit)
{
    Material result = Material(vec3(1.0), 0.0, 0.0, 0.2, 0.0, 0.0, 0.0, vec3(0.0));
    vec3 m = hit.materialId.xyz;
    int id = int(hit.materialId.w);
    if (id == 0) {
        GetDroneMaterial(hit, result);
    } else if (id == 50) {
        GooMaterial(hit, result);
    } else if (id == 51) {
        float k = texture(uImages[7], vec2(length(m.xz), 0.1 * m.y)).b;
        result.specularity = mix(0.2, 1.0, 1.0 - k);
        result.albedo = mix(RGB(16, 16, 16), vec3(2.0), k);
    } else if (id == 52) {
        // Glowing rings of radius 0.10 around each joint's x axis.
        float a = clampedremap(abs(length(m.yz) - 0.10), 0.0, 0.02, 1.0, 0.0);
        result.specularity = 1.0 - a;
        result.albedo = vec3(0.0);
        result.additive = RGB(255, 255, 192) * 10.0 * a * a;
    } else if (id == 53) {
        result.albedo = GOO_ORANGE * (3.0 + 20.0 * snoise(12.0 * uBeats));  // flickering heat
        result.specularity = 0.4;
        result.specularRoughness = 0.2;
    } else if (id == 54) {
        // Contour lines from height 0.5 up; plain pale rock at the waterline.
        float k = clampedremap(abs(texture(uImages[5], 0.02 * m.xz - 0.1 * vec2(m.y)).y - 0.5), 0.0, 0.08, 1.0, 0.0);
        k = mix(1.0, k, clamp(2.0 * m.y, 0.0, 1.0));
        result.albedo = mix(RGB(64, 64, 64), vec3(1.0), 0.9 * k);
        result.specularity = 0.2 * k;
    } else if (id == 55) {
        result.albedo = texture(uImages[9], m.xx / 4.0 + vec2(1.05)).rgb;
        if (abs(m.y) < 2.7 && abs(m.z) <= 4.7 && m.x > -19.5) {
            result.albedo = vec3(0.5);
            result.additive = vec3(1.0, 0.7, 0.5) * 10.0;
        }
    } else if (id == 56) {
        DoorMaterial(hit, result);
    }
    return result;
}
