// No distance fog and a black sky: the fog weight is forced to 0, so the
// scene pass shows the shaded colour unmixed. Haze is added by the overlay.
vec3 FogColor(Hit hit, inout float fog)
{
    fog = 0.0;
    return vec3(0.0);
}
