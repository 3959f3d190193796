// placeholder
vec3 FogColor(Hit hit, inout float fog) { return vec3(0.0); }
