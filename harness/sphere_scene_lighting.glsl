// Test scene lighting: white ambient light only, so a shaded point is its
// albedo times the occlusion.
vec3 Lighting(LightData data) { return AmbientLight(data, vec3(1.0)); }
