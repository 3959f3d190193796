// placeholder
vec3 Lighting(LightData data) { return AmbientLight(data, vec3(1.0)); }
