// Goo sea scene, bump relief per material: drone seams and wear, contour
// ridges on the goo, panel lines on the arm, rock grain on the islands and
// hull seams on the building and doors. Heights in world units, added to the
// field taps of the normal only; goo and island relief fade out by 125 units.

float Bump(vec3 offset, Hit hit)
{
    vec3 p = hit.materialId.xyz + offset;
    float w = hit.materialId.w;
    int id = int(w);
    float fade = clampedremap(hit.totalDistance, 5.0, 125.0, 1.0, 0.0);
    if (id == 0) return GetDroneRelief(p);
    if (id == 50) {
        // Near the shore (goo amount g towards 0) the contours shift.
        float g = (w - 50.0) * 2.0;
        vec2 a = 0.125 * p.xz + (1.0 - g) * vec2(0.1);
        float s = mix(texture(uImages[6], a).a, texture(uImages[6], a * 0.125).a,
                      clampedremap(hit.totalDistance, 5.0, 25.0, 0.0, 1.0));
        return s * s * 0.02 * fade;
    }
    if (id == 51) return 0.01 * texture(uImages[7], vec2(length(p.xz), p.y)).a;
    if (id == 54) return clampedremap(texture(uImages[5], 0.08 * p.xz - 0.02 * vec2(p.y)).y, 0.0, 0.5, 0.0, 0.1) * fade;
    if (id == 55 || id == 56) return 0.02 * texture(uImages[9], p.yz * vec2(-0.5, 0.5)).r;
    return 0.0;
}
