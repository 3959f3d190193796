// Test scene hooks: a unit sphere at (0, 0.5, 4) (material 1, mirror) over
// the plane y = -1 (material 2, matte but with a blur factor), a constant fog
// colour, and a bump of constant slope uBumpSlope along x (0 = no relief).
uniform float uBumpSlope = 0.0;

float fField(vec3 point, out vec4 materialId) {
  float d = length(point - vec3(0.0, 0.5, 4.0)) - 1.0;
  materialId = vec4(point, 1.0);
  MERGE(d, point.y + 1.0, materialId, vec4(point, 2.0));
  return d;
}

float Bump(vec3 offset, Hit hit) { return uBumpSlope * offset.x; }

Material GetMaterial(Hit hit) {
  if (int(hit.materialId.w) == 1) return Material(vec3(0.8, 0.2, 0.2), 0.0, 0.0, 0.5, 1.0, 0.5, 0.0, vec3(0.0));
  // Blur without reflectivity: a traced reflection would show in the alpha.
  return Material(vec3(0.2, 0.8, 0.2), 0.0, 0.0, 0.5, 0.0, 0.3, 0.0, vec3(0.0));
}

vec3 FogColor(Hit hit, inout float fog) { return vec3(0.1, 0.2, 0.3); }
