// Desert wall scene, bump relief per material: drone seams and wear, sand
// ripples (none in puddles, fading out by 10 units), tube rings and ridges,
// wall panel seams with scratches and the embossed emblem, ring grooves.
// Heights in world units, added to the field taps of the normal only.

// Seams of the drone (material 0, drone space) and of the wall (15, wall
// coordinates) from one ManhattanVoronoi evaluation at the same offset: the
// frame inlines Bump at eight call sites, so one lookup instead of two keeps
// the scene program small enough to build in reasonable time.
float SeamRelief(vec3 p, bool drone)
{
    vec2 c = p.yx * 0.025;
    vec2 cell = pModMirror2(c, vec2(2.0));  // the wall's panels are folded, the drone's are not
    vec2 k = ManhattanVoronoi(drone ? DroneSeamCoordinates(p) : c.yx + vec2(-0.16, 0.016));
    if (drone) return GetDroneRelief(p, k);
    float seam = sqr(clamp(30.2 - abs(0.167 - k.x - 0.05 * h1(cell)) / 0.002, 0.0, 1.0));
    float scratches = 0.50 * texture(uImages[5], p.xy / 40.0 + vec2(1.16, -0.3)).x;
    float emblem = 0.01 * texture(uImages[11], p.xy / 8.0 + 0.5).a * clampedremap(length(p.xy), 3.5, 4.0, 1.0, 0.0);
    return (seam + scratches + emblem) * 0.1;
}

float Bump(vec3 offset, Hit hit)
{
    vec3 p = hit.materialId.xyz + offset;
    float w = hit.materialId.w;
    int id = int(w);
    if (id == 0 || id == 15) return SeamRelief(p, id == 0);
    if (id == 11 || id == 12) {
        float ripples = min(0.5, perlin(12.0 * p.xz + p.xx * p.y, 4, 2.0, 0.5));
        return ripples * 0.1 * (w - 11.0) * clampedremap(hit.totalDistance, 0.0, 10.0, 1.0, 0.0);
    }
    if (id == 13)
        return 0.1 * clamp(12.0 * sin(12.0 * p.z), 0.0, 1.0) + 0.1 * clamp(0.5 * sin(4.0 * atan(p.x, p.y)), 0.0, 1.0);
    if (id == 16) return 0.1 * sin(48.0 * p.z + 24.0 * length(p.xy));
    return 0.0;
}
