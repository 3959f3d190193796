// placeholder
Material GetMaterial(Hit hit) { return Material(vec3(0.5), 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, vec3(0.0)); }
