// Core sphere scene, distance field: the central drone, the cylindrical hall
// (radius 50 around y) with its tunnel along z, the eight flap panels on struts,
// the tunnel ring and gate, the two engraved hemispheres of radius 18 lined
// with parked drones, and the goo funnels that hang from the poles and blend
// into the morphing centre.

uniform float uSphereGap = 1.0;      // each hemisphere's lift off the equator; above 0.2 they counter-rotate
uniform float uCoreThickness = 0.0;  // radius of the goo columns; also how wide they blend into the centre
uniform float uWallGateOpen = 0.5;   // 0: gate closed, 1: its halves clear the tunnel
uniform float uDroneDissolve = 0.0;  // added to the central drone's distance: it erodes and vanishes
uniform float uCenterMorph = 0.0;    // 0: the central drone, 1: a sphere of radius uCenterSize + 0.1

#define CORE_ROWS_BOTTOM 1.7  // parked drone rows kept between these hemisphere heights
#define CORE_ROWS_TOP 8.1

// Soft union that stays finite when the blend radius is 0 (plain union then).
float CoreSoftUnion(float a, float b, float r) { return r > 0.0 ? fOpUnionSoft(a, b, r) : min(a, b); }

// Hemisphere space: lifted off the equator by the gap and turned about y by a
// growing angle, the upper half one way, the lower half the other (and the
// equator plane not at all). The three turns are the same at every point of
// a frame, so they are worked out once per pixel.
vec2 HemisphereTurn(float side) { return Turn((uSphereGap - 0.2) * side * 0.33); }
vec2 kHemisphereTurns[3] =
    vec2[3](HemisphereTurn(float(ZERO - 1)), HemisphereTurn(float(ZERO)), HemisphereTurn(float(ZERO + 1)));

vec3 HemisphereSpace(vec3 p, out float side)
{
    side = sign(p.y);
    vec3 h = vec3(p.x, abs(p.y) - uSphereGap, p.z);
    pRTurn(h.xz, side > 0.0 ? kHemisphereTurns[2] : side < 0.0 ? kHemisphereTurns[0] : kHemisphereTurns[1]);
    return h;
}

// Drone space of the parked drone nearest to h: rows every 2.2 up the shell,
// each a ring of floor(48 k) drones at radius 16.5 k, facing the centre and
// tilted with the shell. For far rows k reaches 0 and goes negative, so the
// ring keeps at least one repetition; those rows are cut away by the caller.
vec3 ParkedDroneSpace(vec3 h)
{
    vec3 e = h - vec3(0.0, 0.55, 0.0);
    float n = pMod1(e.y, 2.2);
    float k = cos(n * 2.2 / 18.0 * 0.3 * PI);
    pModPolar(e.xz, max(1.0, floor(48.0 * k)));
    e -= vec3(16.5 * k, 0.0, 0.0);
    e.xz = -e.zx;
    pR(e.zy, -3.0 * (1.0 - k));
    return e;
}

// Lower bound of the distance to the parked drones' region: the band of the
// shell's inside they stand in (s is the sphere distance) and their rows.
float ParkedDroneBound(vec3 h, float s)
{
    return max(max(-2.7 - s, s), max(CORE_ROWS_BOTTOM - 1.0 - h.y, h.y - CORE_ROWS_TOP - 1.0));
}

float fField(vec3 point, out vec4 materialId)
{
    vec3 p = point;
    float side;
    vec3 h = HemisphereSpace(p, side);
    float s = length(h) - 18.0;

    // The central drone (pass 0) and the parked drones (pass 1) through one
    // call site of the drone body; farther than 0.5 from a drone only a lower
    // bound is taken. While the funnel blends with the drone itself (columns
    // thicker than 0 and the centre not wholly a sphere) the central drone is
    // always exact, as the blend's shape depends on its distance.
    float d = 1e10;
    float centre = 1e10;
    materialId = vec4(p, 63.0);
    bool blendsWithDrone = uCoreThickness > 0.0 && uCenterMorph < 1.0;
    // Both drone spaces are taken once, outside the loop, whose passes would
    // otherwise each work out both.
    vec3 centralSpace = DroneSpace(p, true);
    vec3 parkedSpace = ParkedDroneSpace(h);
    for (int i = ZERO; i < 2; ++i) {
        bool central = i == 0;
        float bound = central ? (blendsWithDrone ? 0.0 : length(centralSpace) - 1.0) : ParkedDroneBound(h, s);
        vec4 droneId;
        float drone = bound;
        if (bound <= 0.5) drone = fFieldDroneBody(central ? centralSpace : parkedSpace, droneId);
        if (central) {
            drone += uDroneDissolve;
            centre = drone;
        } else {
            drone = max(drone, max(CORE_ROWS_BOTTOM - h.y, h.y - CORE_ROWS_TOP));
        }
        if (bound <= 0.5) MERGE(d, drone, materialId, droneId);
        else MERGE(d, drone);
    }

    // Hall wall: the inside of the cylinder, bored through by the tunnel.
    float tunnel = length(p.xy) - 1.5;
    float radial = length(p.xz);
    MERGE(d, max(50.0 - radial, -tunnel), materialId, vec4(p, 63.0));

    // Flaps: a shell around radius 20.5 cut into one panel per octant, and one
    // strut per panel out to the wall, joined in steps.
    float r = length(p);
    float flaps = fOpDifferenceChamfer(abs(r - 20.5) - 0.5, vmin(abs(p)) - 8.5, 0.1);
    vec3 q = abs(p) - vec3(0.0, 8.0, 0.0);
    pR(q.xy, 0.3);
    pR(q.xz, -0.78539);
    float struts = max(length(q.xy) - 1.0, 20.5 - r);
    MERGE(d, fOpUnionStairs(flaps, struts, 1.0, 3.0), materialId, vec4(q, 62.0));

    // Tunnel ring where the tunnel meets the wall, and the gate across the
    // tunnel at the wall face: two halves parting along a tilted line.
    float ring = max(abs(tunnel - 0.15) - 0.15, 49.8 - radial);
    vec2 g = p.xy;
    pR(g, 0.707);
    float gate = max(abs(min(radial - 50.0, 1.6 - length(p.xy))) - 0.1, 1.5 * uWallGateOpen - abs(g.x));
    MERGE(d, min(ring, gate), materialId, vec4(p, 10.0));

    // Hemisphere shells: open at the equator, four rim slots, engraved rings.
    float shell = fOpDifferenceChamfer(abs(s) - 0.5, h.y, 0.1);
    float slots = min(fBox2(h.xy, vec2(0.4, 1.5)), fBox2(h.zy, vec2(0.4, 1.5)));
    shell = fOpDifferenceChamfer(shell, slots, 0.1);
    shell = fOpEngrave(shell, h.y - 6.0, 0.4);
    shell = fOpEngrave(shell, h.y - 9.0, 0.4);
    shell = fOpGroove(shell, h.y - 12.0, 0.4, 0.8);
    shell = fOpTongue(shell, h.y - 14.0, 0.4, 0.2);
    MERGE(d, shell, materialId, vec4(h.x, side * h.y, h.z, 61.0));

    // Goo funnel: the polar cap inside the shell blended into a column of
    // radius uCoreThickness that frays near the centre; its spiral coordinate
    // turns with the beat. The centre (drone, or the sphere it morphs into)
    // joins the columns, and everything above the cap's base is cut off.
    float t = h.y - 14.5;
    float cap = max(-t, s);
    float axial = length(h.xz);
    centre = mix(centre, length(p) - (uCenterSize + 0.1), uCenterMorph);
    // Far from the goo a lower bound serves: each soft union takes off at most
    // a quarter of its radius (at most 12 and 17 x the thickness), and the
    // frayed column is at most 1.1 x the thickness wide.
    float reach = max(uCoreThickness, 0.0);
    float gooBound = max(min(min(cap, axial - 1.1 * reach), centre) - 3.0 - 4.25 * reach, t);
    if (gooBound > 0.5) {
        MERGE(d, gooBound);
        return d;
    }
    vec2 u = vec2(2.0 * axial, 31.4 * atanSafe(h.x, h.z) / PI - uBeats);
    u.y += 0.4 * u.x;
    float blend = 10.0 + 2.0 * sin(u.y) * clampedremap(u.x, 0.0, 8.0, 0.0, 1.0);
    float w = uCoreThickness * (1.0 + 0.1 * perlin(u.y, 4, 2.0, 0.5) * clampedremap(t, -5.0, -15.0, 0.0, 1.0));
    float funnel = CoreSoftUnion(cap, axial - w, blend);
    funnel = CoreSoftUnion(funnel, centre, 10.0 * uCoreThickness * (1.0 + 0.7 * cos(4.0 * abs(h.y)) / (1.0 + h.y * h.y)));
    funnel = max(funnel, t);
    MERGE(d, funnel, materialId, vec4(u.x, h.y, u.y, 60.0));
    return d;
}
