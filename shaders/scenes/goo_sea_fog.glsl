// Goo sea scene, sky (the fog hook): no distance fog; a black sky with two
// planets and a repeating star field from the planet sheet (uImages[13]),
// over a cyan glow along the horizon. Finite for every ray direction.

// Sky coordinates of a unit direction: 1.6 x (azimuth from +z towards +x,
// elevation). Straight up or down the azimuth is taken as 0, and the
// elevation's argument is clamped, since a normalised direction may come out
// a rounding step longer than 1.
vec2 SkyCoordinates(vec3 d)
{
    float azimuth = atanSafe(d.x, d.z);
    return 1.6 * vec2(azimuth - 0.1, asin(clamp(d.y, -1.0, 1.0)) + 0.15);
}

vec3 FogColor(Hit hit, inout float fog)
{
    fog = 0.0;
    vec3 d = hit.ray.direction;
    vec2 u = SkyCoordinates(d);
    vec2 u2 = 3.0 * u + vec2(4.5, -1.5);
    vec3 color = vec3(texture(uImages[13], clamp(u, 0.0, 1.0)).r + texture(uImages[13], clamp(u2, 0.0, 1.0)).g);
    if (color.r == 0.0) color += vec3(texture(uImages[13], u).b);  // stars only where no planet is
    color += RGB(80, 235, 235) * cub(clampedremap(d.y, 0.0, 0.15, 0.5, 0.0));
    return color;
}
