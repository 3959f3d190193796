// Core sphere scene, bump relief per material: the drone's seams and wear
// (central and parked drones, drone space) and the hemisphere shells' panel
// seams from the dark hull band sheet's bump (alpha of uImages[9]). Heights in
// world units, added to the field taps of the normal only.

float Bump(vec3 offset, Hit hit)
{
    vec3 p = hit.materialId.xyz + offset;
    int id = int(hit.materialId.w);
    if (id == 0) return GetDroneRelief(p);
    if (id == 61) return 0.04 * texture(uImages[9], vec2(0.5 * atanSafe(p.z, p.x) / PI, 0.01 * p.y)).a;
    return 0.0;
}
