// Desert wall scene, distance field: the drone, the ground with puddles, the
// half-buried tubes with their cores, the wall with tube holes and the round
// opening, the opening ring, the sliding gate and the eye. World y up, ground
// at y = -2, wall face at z = 150, opening centred at (0, 3).

uniform float uWallGateOpen = 1.0;  // 0: gate closed, 1: the full 3-unit gap

// Wall, ring and gate coordinates are relative to the opening centre (0, 3);
// p below is the world point raised by 2, so that centre sits at p.y = 5.
float fField(vec3 point, out vec4 materialId)
{
    vec3 p = point + vec3(0.0, 2.0, 0.0);

    float d = fFieldDroneBody(DroneSpace(point, false), materialId);

    // Ground: fractal relief, flattened where the coarse puddle term is low.
    float n = (perlin(2.0 * p.xz, 4, 2.0, 0.5) - 0.5) * 0.3;
    float puddle = n + 0.5 * perlin(0.25 * p.xz, 1, 2.0, 0.5) - 0.1 * clampedremap(p.z, 0.0, 200.0, 1.0, 2.0);
    float terrain = 1.0 + clamp(25.0 * puddle, -1.0, 0.0);  // 0 in puddles, 1 on dry ground
    MERGE(d, fOpUnionRound(p.y, p.y + n * terrain, 0.1), materialId, vec4(p.x, n, p.z, 11.0 + terrain));

    // Tubes along z every 4 units of x, each cell shifted by its own random
    // value r; k counts from x inside the cell, so every tube lies sunk up to
    // z = 50 r + 14 and rises fully out of the sand by z = 50 r + 78.
    vec3 t = p;
    t.x -= 2.0;
    float cell = pModMirror1(t.x, 4.0);
    float r = snoise(cell);
    t.x += r;
    float k = max(0.0, t.z - 50.0 * r) - 7.0 * abs(t.x + 2.0);
    t.y += 0.3 * sqrt(clampedremap(k, 0.0, 64.0, 1.0, 0.0));
    float radius = length(t.xy);
    float tube = radius - 0.2;
    float core = radius - 0.15;
    float window = t.z;
    pModSingle1(window, 0.7);
    float tubeShell = max(tube, -fBox2Cheap(vec2(t.x, window), vec2(0.07, 0.20)));
    MERGE(d, tubeShell, materialId, vec4(t.x, t.y, window, 13.0));
    MERGE(d, core, materialId, vec4(r, t.y, t.z, 14.0));

    // Wall with chamfered holes where the tubes pass and the round opening.
    vec2 o = p.xy - vec2(0.0, 5.0);
    float opening = length(o) - 1.5;
    float wall = fOpDifferenceChamfer(150.0 - p.z, tube - 0.15, 0.05);
    wall = max(wall, -opening);
    MERGE(d, wall, materialId, vec4(o, p.z, 15.0));

    // The ring's inner face would coincide with the opening's wall beyond the
    // face (z > 150); there the two tie and the material flickered between
    // them per pixel. The ring stops at the face, inside the opening is wall.
    float ring = max(abs(opening - 0.15) - 0.15, abs(p.z - 149.9) - 0.1);
    MERGE(d, ring, materialId, vec4(o, p.z, 16.0));

    // Two slabs that leave a gap of 3 x uWallGateOpen around the centre line;
    // each half carries its coordinates along as it slides.
    float gap = 1.5 * uWallGateOpen;
    float gate = max(abs(p.z - 150.1) - 0.1, gap - abs(o.y));
    MERGE(d, gate, materialId, vec4(o.x, o.y - sign(o.y) * gap, p.z, 18.0));

    // The eye: a softened slot in a recess 0.04 larger cut from everything.
    vec3 e = p - vec3(0.0, 6.65, 149.9);
    float eye = fBox(e, vec3(0.20, 0.03, 0.05)) - 0.02;
    d = max(d, -(eye - 0.04));
    MERGE(d, eye, materialId, vec4(e, 17.0));
    return d;
}
