// Black fog: the colour is black and the fog weight stays distance / far, so
// surfaces fade to black with distance and a miss shows black.
vec3 FogColor(Hit hit, inout float fog) { return vec3(0.0); }
