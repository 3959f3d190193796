// Core sphere scene, materials: drone (0), tunnel ring and gate (10), goo (60),
// hemisphere shells (61), flap panels and struts (62), hall wall (63). Reads
// the scene pass inputs: uImages[2] hull stripe sheet, [5] scratch vector,
// [7] panel-line sheet, [8] hull band sheet, [9] its dark variant.

#define CORE_CYAN RGB(80, 235, 235)

// Grey with a thin bright line every 2 pi units along world x and z.
void RingGateMaterial(vec4 m, inout Material result)
{
    float lines = clamp((sin(m.x) - 0.995) * 200.0, 0.0, 1.0) + clamp((sin(m.z) - 0.995) * 200.0, 0.0, 1.0);
    result.albedo = vec3(0.2 + 0.2 * lines);
}

// Goo: m = (2 x radial distance, height, spiral coordinate). Bright streaks
// crawl along the spiral with the beat; the outer reaches fade darker.
void GooMaterial(vec4 m, inout Material result)
{
    result.albedo = CORE_CYAN;
    result.specularity = 0.4;
    vec2 a = vec2(0.001 * m.x, 0.1 * m.z);
    result.albedo *= clampedremap(texture(uImages[5], a + vec2(0.01 * uBeats, 0.0)).y, 0.7, 0.9, 1.0, 12.0);
    result.albedo *= clampedremap(texture(uImages[5], a * vec2(0.0001, 0.1)).y, 0.1, 0.6, 0.1,
                                  clampedremap(a.x, 1.0, 2.0, 1.0, 0.12));
    result.reflectivity = 0.0;
    result.blur = 10.0;
}

// Shells: hull bands around the hemisphere; the inner face (radius below 18,
// where the length of the whole id with its material number 61 is below 63.6)
// takes the dark variant and wears three times as much.
void ShellMaterial(vec4 m, inout Material result)
{
    vec2 c = 2.0 * vec2(0.5 * atanSafe(m.z, m.x) / PI, 0.01 * m.y);
    vec4 band = texture(uImages[8], c);  // alpha: wear (the dark variant's alpha is its bump)
    vec3 colour = band.rgb;
    float wear = band.a;
    if (length(m) < 63.6) {
        colour = texture(uImages[9], c).rgb;
        wear *= 3.0;
    }
    wear = saturate(wear);
    result.albedo = 1.5 * colour;
    result.specularity = 0.1;
    result.metallicity = 0.6;
    result.specularRoughness = 0.1;
    result.albedo = mix(result.albedo, vec3(0.01), wear);
    result.metallicity = mix(result.metallicity, 0.5, wear);
    result.specularity = mix(result.specularity, 0.5, wear);
    result.specularRoughness = mix(result.specularRoughness, 0.02, wear);
}

// Flaps and struts, m in strut space: panel lines by the distance from the
// centre; near the panels the struts carry hull stripes with fine rings.
void FlapMaterial(Hit hit, inout Material result)
{
    vec4 m = hit.materialId;
    float d = length(hit.point);
    float k = texture(uImages[7], vec2(0.0, 0.1 * d + 0.65)).b;
    result.specularity = mix(0.2, 1.0, 1.0 - k);
    result.albedo = mix(RGB(16, 16, 16), vec3(0.5), k);
    if (d < 21.5) {
        float rings = clampedremap(sin(20.0 * m.y), 0.0, 0.02, 1.0, clampedremap(length(m.xy), 2.0, 6.0, 1.5, 1.0));
        result.albedo = 0.5 * texture(uImages[2], vec2(0.0, 0.03 * length(m.xy) + 296.91)).rgb * rings;
    }
}

Material GetMaterial(Hit hit)
{
    Material result = Material(vec3(1.0), 0.0, 0.0, 0.2, 0.0, 0.0, 0.0, vec3(0.0));
    vec4 m = hit.materialId;
    int id = int(m.w);
    if (id == 0) {
        GetDroneMaterial(hit, result);
    } else if (id == 10) {
        RingGateMaterial(m, result);
    } else if (id == 60) {
        GooMaterial(m, result);
    } else if (id == 61) {
        ShellMaterial(m, result);
    } else if (id == 62) {
        FlapMaterial(hit, result);
    } else if (id == 63) {
        result.albedo = vec3(texture(uImages[9], 0.5 * vec2(2.0 * atanSafe(m.x, m.z), -0.05 * m.y)).r);
        result.specularity = 0.0;
    }
    return result;
}
