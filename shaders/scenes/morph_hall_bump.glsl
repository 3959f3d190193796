// Morph hall scene, bump relief per material: veins on the blobs, panel seams
// under the pod's rim, the floor emblem embossed, scratches and the sign panel
// on the wall, scratches on the ceiling. The drone and the rest stay smooth.
// Reads uImages[3] circular emblem, [4] sign panel, [5] scratch vector.

float Bump(vec3 offset, Hit hit)
{
    vec3 p = hit.materialId.xyz + offset;
    int id = int(hit.materialId.w);
    if (id == 20) {
        float l = clampedremap(abs(perlin(4.0 * p, 1, 2.0, 0.5) - 0.5), 0.06, 0.15, 1.0, 0.0) *
                  clampedremap(length(p), 1.0, 1.1, 1.0, 0.0);
        return l * l * 0.02;
    }
    if (id == 21) {
        if (p.y > -0.13) return 0.0;
        vec2 k = ManhattanVoronoi((p.xz + vec2(-0.16, 0.016)) * 0.5);
        return pow(clamp(1.0 - abs(0.137 - k.x) / 0.02, 0.0, 1.0), 5.0) * 0.008;
    }
    if (id == 26) return 0.01 * texture(uImages[3], p.xz / 6.0 + vec2(0.5, 0.1)).a;
    if (id == 28)
        return 0.02 * (texture(uImages[4], p.zy / 6.0 + vec2(0.5, 0.1)).a -
                       4.0 * texture(uImages[5], p.zy / 40.0 + vec2(1.16, 0.1)).x);
    if (id == 29) return 0.02 * 4.0 * texture(uImages[5], p.zx / 40.0 + vec2(1.16, 0.1)).x;
    return 0.0;
}
