// placeholder
float Bump(vec3 offset, Hit hit) { return 0.0; }
