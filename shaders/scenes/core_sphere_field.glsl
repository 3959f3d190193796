// placeholder
float fField(vec3 point, out vec4 materialId) {
  materialId = vec4(point, 0.0);
  return 1000.0;
}
