// Desert wall scene, materials: drone (0), ground from puddle (11) to dry sand
// (12), tube (13), glowing tube core (14), wall (15) and gate (18) with seams,
// plaque, ring emblem and wear, opening ring (16), eye (17). Reads the scene
// pass inputs: uImages[5] scratch vector, [11] ring emblem, [12] plaque.

uniform float uLaserIntensity = 0.0;  // 0..1, the eye's glow and laser strength

#define DESERT_CYAN RGB(80, 235, 235)

void GroundMaterial(Hit hit, inout Material result)
{
    vec4 m = hit.materialId;
    float t = m.w - 11.0;  // terrain amount
    float u = 1.0 - t;     // puddle amount
    float depth = rangedsin(3.0 * clampedremap(m.y, 0.0, -0.1, 0.0, 1.0), 0.0, 1.0);
    float detail = perlin(4.0 * m.xz, 1, 2.0, 0.5);
    result.albedo = mix(mix(RGB(110, 30, 5), RGB(90, 20, 5), detail), mix(RGB(110, 30, 5), RGB(130, 50, 5), depth), u);
    result.specularity = mix(0.10 * detail, 0.3 - 0.05 * depth, u);
    result.metallicity = 1.0;
    result.reflectivity = 0.8 * u;
    result.blur = 2.0 * u;
    result.additive -= 2.0 * t * clampedremap(perlin(12.0 * m.xz, 4, 2.0, 0.5), 0.80, 1.0, 0.0, 1.0);  // dark specks
    // Sand drifting along x over the surface, sampled half a unit towards the eye.
    vec3 q = hit.point - 0.5 * hit.ray.direction;
    float sand = texture(uImages[5], q.xz * vec2(0.005, 0.05) + vec2(0.02 * uBeats, 0.0)).w;
    result.albedo += RGB(254, 185, 107) * 0.5 * sand;
}

void TubeCoreMaterial(Hit hit, inout Material result)
{
    vec4 m = hit.materialId;
    float r = m.x;  // the tube's random value: its own pulse rate and phase
    // Pulses run towards the wall at 8 units per beat.
    float pulse = clampedremap(sin((m.z - 8.0 * uBeats) * 0.25 * (1.0 + 0.8 * r) + 24.0 * r), 0.94, 0.95, 0.0, 1.0);
    result.albedo = vec3(0.0);
    result.additive = DESERT_CYAN * 5.0 * pulse;
}

// Wall and gate: m is in wall coordinates (the gate's move with their half).
void WallMaterial(Hit hit, inout Material result)
{
    vec4 m = hit.materialId;
    vec2 c = m.xy * 0.025;
    vec2 cell = pModMirror2(c, vec2(2.0));
    vec2 k = ManhattanVoronoi(c.yx + vec2(-0.26, -0.006));
    float seam = pow(clamp(2.2 - abs(0.167 - k.x - 0.05 * snoise(cell)) / 0.006, 0.0, 1.0), 5.0);
    result.albedo = mix(vec3(1.0), RGB(255, 64, 0), seam);

    vec4 plaque = texture(uImages[12], clamp(hit.point.xy / 8.0 + vec2(1.4, -0.09), 0.0, 1.0));
    result.albedo = mix(result.albedo, plaque.rgb, plaque.a);
    float wear = plaque.a * (1.0 - plaque.r);

    vec2 q = hit.point.xy - vec2(0.0, 3.0);
    vec2 e = (int(m.w) == 15) ? q : m.xy;
    vec4 emblem = texture(uImages[11], e / 8.0 + 0.5);
    float emblemWeight = clampedremap(length(q), 3.5, 4.0, 1.0, 0.0);
    result.albedo = mix(result.albedo, emblem.rgb, emblemWeight);
    wear += emblem.a * emblemWeight;
    wear += 0.10 * (1.0 - texture(uImages[5], q / 40.0 + vec2(1.16, -0.3)).x);

    wear = saturate(wear);  // plaque, emblem and scratches can sum past 1; the blend takes 0..1
    result.albedo = mix(result.albedo, vec3(0.01), wear);
    result.metallicity = mix(result.metallicity, 0.5, wear);
    result.specularity = mix(result.specularity, 0.5, wear);
    result.specularRoughness = mix(result.specularRoughness, 0.02, wear);

    // Cyan light from inside the opening, in bands across y.
    float z = hit.point.z;
    if (z >= 150.0)
        result.albedo += DESERT_CYAN * clampedremap(z, 150.0, 151.0, 0.0, 5.0) * clampedremap(sin(20.0 * q.y), 0.8, 1.0, 1.0, 1.5);
}

// Opening ring: fine machined rings; coverage soft over 3 pixels of the target width.
void RingMaterial(Hit hit, inout Material result)
{
    vec2 f = hit.materialId.xy;
    float d = DistanceToCutRing(f, 1.75, 0.10, 60.0, -100.0, 0.0);
    d = min(d, DistanceToCutRing(f, 1.599, 0.0022, 60.0, 0.6, 0.0));
    d = min(d, DistanceToCutRing(f, 1.579, 0.0026, 60.0, -100.0, 0.0));
    d = min(d, DistanceToCutRing(f, 1.538, 0.020, 260.0, 0.7, 0.0));
    d = min(d, DistanceToCutRing(f, 1.500, 0.0016, 60.0, -100.0, 0.0));
    float k = clamp(1.0 - d / (3.0 / uResolution.x), 0.0, 1.0);
    result.albedo = vec3(1.0 - k);
    result.specularity *= k;
}

Material GetMaterial(Hit hit)
{
    Material result = Material(vec3(1.0), 0.0, 0.1, 0.2, 0.0, 0.0, 0.0, vec3(0.0));
    int id = int(hit.materialId.w);
    if (id == 0) {
        GetDroneMaterial(hit, result);
    } else if (id == 11 || id == 12) {
        GroundMaterial(hit, result);
    } else if (id == 13) {
        result.albedo = RGB(110, 30, 5);
        result.specularity = 1.0;
        result.roughness = 0.0;
        result.metallicity = 0.9;
    } else if (id == 14) {
        TubeCoreMaterial(hit, result);
    } else if (id == 15 || id == 18) {
        WallMaterial(hit, result);
    } else if (id == 16) {
        RingMaterial(hit, result);
    } else if (id == 17) {
        result.albedo = DESERT_CYAN;
        result.additive = DESERT_CYAN * 2.0 * uLaserIntensity;
        result.specularity = 1.0;
    }
    return result;
}
