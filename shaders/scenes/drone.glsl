// The drone: a unit sphere with a dished face, a glowing core, two grooves and
// twelve radial blades; its placement, face rings, wear, surface and relief.
// Drone space: radius 1 around the origin, face along +z, material number 0.

uniform vec3 uDronePos;     // world position, animated
uniform float uDroneAngle;  // extra yaw used by the goo sea and core sphere scenes

// The drone bobs by up to 0.3 and sways with the beat, the same at every
// point of a frame: the sway and its turns, without and with the extra yaw,
// are worked out once per pixel, not at each field evaluation.
float kDroneTwirl = snoise(uBeats * 0.5);
vec2 kDroneTurns[2] = vec2[2](Turn((kDroneTwirl - 0.5) * 0.1), Turn((kDroneTwirl - 0.5) * 0.1 + uDroneAngle));

// World point to drone space; `yawed` adds uDroneAngle to the sway's turn,
// as the scene places the drone.
vec3 DroneSpace(vec3 worldPoint, bool yawed)
{
    vec3 p = worldPoint - uDronePos + vec3(0.0, kDroneTwirl * 0.3, 0.0);
    pRTurn(p.xz, kDroneTurns[ZERO + (yawed ? 1 : 0)]);
    return p;
}

float fFieldDroneBody(vec3 point, out vec4 materialId)
{
    materialId = vec4(point, 0.0);
    vec3 p = point;
    float body = max(fSphere(p, 1.0), -fSphere(p - vec3(0.0, 0.0, 0.9), 1.0));
    body = min(body, fSphere(p - vec3(0.0, 0.0, -0.1), 0.2));

    // Grooves: thin discs across z, stopped by an inner sphere so only a slit
    // near the skin is cut. Front at z = 0.25, rear (wider, deeper) at z = -0.85.
    vec3 q = vec3(p.x, p.z - 0.25, p.y);
    body = max(body, -max(fCylinder(q, 1.2, 0.02), -fSphere(q, 0.95)));
    q.y += 1.1;
    body = max(body, -max(fCylinder(q, 1.2, 0.10), -fSphere(q, 0.5)));

    // Twelve radial blades in the shell between radius 0.9 and 1.1.
    vec3 b = p;
    pModPolar(b.xy, 12.0);
    float blades = length(b) - 1.1;
    blades = max(blades, -blades - 0.2);
    blades = max(blades, abs(b.y) - 0.03);
    blades = max(blades, max(-0.6 - b.z, b.z - 0.1));
    return fOpDifferenceChamfer(body, blades, 0.002);
}

// Face rings: radius, half-width, cuts, duty (-100: solid); phase = t * rate + offset.
const vec4 kDroneRings[10] = vec4[10](
    vec4(0.919, 0.05, 12.0, 0.992), vec4(0.715, 0.12, 60.0, 0.8), vec4(0.715, 0.12, 30.0, 0.6),
    vec4(0.55, 0.0003, 60.0, 0.6), vec4(0.539, 0.0004, 60.0, -100.0), vec4(0.518, 0.010, 260.0, 0.7),
    vec4(0.39, 0.0003, 60.0, 0.3), vec4(0.35, 0.008, 30.0, 0.3), vec4(0.3, 0.02, 6.0, 0.2),
    vec4(0.2, 0.001, 12.0, 0.8));
const vec2 kDroneRingPhase[10] = vec2[10](
    vec2(0.02, 0.0), vec2(0.42, 0.0), vec2(0.42, 0.2), vec2(0.1, 0.0), vec2(0.1, 0.0),
    vec2(0.1, 0.0), vec2(0.5, 0.0), vec2(0.5, 0.0), vec2(0.8, 0.0), vec2(0.2, 0.0));

// inTime is in beats (the scenes pass uBeats).
float DistanceToDroneRings(vec2 inPos, float inTime)
{
    float d = 9999.0;
    for (int i = 0; i < 10; ++i) {
        vec4 r = kDroneRings[i];
        float phase = inTime * kDroneRingPhase[i].x + kDroneRingPhase[i].y;
        d = min(d, DistanceToCutRing(inPos, r.x, r.y, r.z, r.w, phase));
    }
    return d;
}

// The face and the back inside the rim never wear.
bool DroneCleanArea(vec3 pos)
{
    return length(pos.xy) < 0.86 && (pos.z >= -0.4 || pos.z < -0.9);
}

// Wear weight 0..1 at a drone-space point.
float GetDroneBodyScratchedness(vec3 pos)
{
    float w = sqr(clamp((pos.z - 0.4) * 21.0, 0.0, 1.0));  // dish rim
    float g = (abs(pos.z - 0.25) - 0.008) * 32.0;          // along the front groove
    if (length(pos.xy) < 0.8) g = 1.0;
    w = max(w, 1.0 - clamp(g, 0.0, 1.0));
    w = max(w, 1.0 - clamp((abs(pos.z + 0.75) - 0.002) * 42.0, 0.0, 1.0));
    vec2 c = vec2(atan(pos.x, pos.y) * 2.0, pos.z * 4.0);
    w = min(1.0, w + max(0.0, snoise(c + vec2(c.y, 0.5)) - 0.75) * 10.0);
    w = min(1.0, w + max(0.0, snoise(0.5 * c + vec2(0.1 * c.y, 0.8)) - 0.3));
    if (DroneCleanArea(pos)) w = 0.0;
    float n = max(0.0, perlin(20.0 * c, 3, 2.0, 0.5) - 0.5 * (1.0 - w)) * 4.0;
    w *= mix(n, 1.0, w);
    w = min(1.0, w + w * max(0.0, snoise(25.0 * pos) - 0.6) * 4.0);
    return clamp(w, 0.0, 1.0);
}

// Applies the drone's surface to a material the scene has preset.
void GetDroneMaterial(Hit hit, inout Material result)
{
    vec3 m = hit.materialId.xyz;
    vec2 f = m.xy;
    float w = GetDroneBodyScratchedness(m);

    // Logo on both flanks from the logo sheet, mirrored on the -x side.
    vec2 l = (vec2(m.z, -atan(abs(m.x), m.y) * 0.7) - vec2(0.08, 0.16)) * 1.5;
    float mask = (l.x > -1.0 && l.x < 0.0 && l.y > -2.0 && l.y < -1.0) ? 1.0 : 0.0;
    if (m.x < 0.0) l.x = -l.x;
    vec4 logo = texture(uImages[1], l);
    result.albedo = mix(result.albedo, logo.rgb, logo.a * mask);
    w *= 1.0 - logo.a * logo.r * mask;  // the wear spares the white letters of the logo

    float k = clamp(max(0.0, abs(m.z - 0.18) - 0.02) * 100.0, 0.0, 1.0) *
              clamp(max(0.0, abs(m.z + 0.67) - 0.02) * 100.0, 0.0, 1.0);
    result.albedo = mix(result.albedo, vec3(1.0, 0.3, 0.0), 1.0 - k);

    // White rings on black, three pixels of the target width soft at any size.
    if (DroneCleanArea(m)) {
        float d = DistanceToDroneRings(f, uBeats);
        result.albedo = vec3(clamp(1.0 - d / (3.0 / uResolution.x), 0.0, 1.0));
    }
    if (length(f) < 0.19) {
        result.albedo = vec3(0.5);
        result.additive = vec3(1.0, 0.7, 0.5) * 10.0;
    }

    result.albedo = mix(result.albedo, vec3(0.01), w);
    result.metallicity = mix(result.metallicity, 0.5, w);
    result.specularity = mix(result.specularity, 0.5, w);
    result.specularRoughness = mix(result.specularRoughness, 0.02, w);
}

// Where the body shows engraved panel seams (not on the clean face and back).
bool DroneShowsSeams(vec3 p)
{
    return p.z > -0.77 && (p.z < -0.3 || length(p.xy) > 0.86);
}

// Where the seams are looked up: ManhattanVoronoi(DroneSeamCoordinates(p)).
vec2 DroneSeamCoordinates(vec3 p)
{
    return vec2(p.z, atan(p.x, p.y)) * 0.25 + vec2(-0.16, 0.016);
}

// Bump height of the drone surface (the scene bump texts' material 0) at a
// drone-space point p (the hit's material coordinates plus the tap offset),
// with `seams` the Voronoi result at p's seam coordinates; a scene that
// already evaluates ManhattanVoronoi there for another material passes it in.
float GetDroneRelief(vec3 p, vec2 seams)
{
    float w = GetDroneBodyScratchedness(p);
    float relief = 0.0;
    if (DroneShowsSeams(p))
        relief += 0.01 * (pow(clamp(1.0 - abs(0.167 - seams.x) / 0.003, 0.0, 1.0), 5.0) +
                          pow(clamp(1.0 - abs(0.067 - seams.x) / 0.003, 0.0, 1.0), 5.0));  // engraved seams
    relief += w * 0.0015;  // worn areas stand out
    vec2 c = vec2(atan(p.x, p.y), p.z) * 0.25;
    if (w == 1.0) relief += sign(mod((c.x - c.y) * 6.0, 0.2) - 0.1) * 0.00015;  // fine brushing
    return relief;
}

float GetDroneRelief(vec3 p)
{
    vec2 seams = DroneShowsSeams(p) ? ManhattanVoronoi(DroneSeamCoordinates(p)) : vec2(2.0);
    return GetDroneRelief(p, seams);
}
