// Map screen scene, distance field: one flat screen, the plane z = -1, facing
// +z. Material 40; its coordinates are the world point, whose xy address the
// interface (x and y from -2 to 2 cover the interface sheet once).

float fField(vec3 point, out vec4 materialId)
{
    materialId = vec4(point, 40.0);
    return point.z + 1.0;
}
