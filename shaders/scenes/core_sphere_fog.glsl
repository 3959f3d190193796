// Core sphere scene, fog: black, and its weight is the square root of the
// distance fraction, so the darkness of the hall closes in fast.
vec3 FogColor(Hit hit, inout float fog)
{
    fog = sqrt(fog);
    return vec3(0.0);
}
