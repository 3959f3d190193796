// Goo sea scene, distance field: the drone, the islands, the goo with ripples
// under a low-flying drone, and either the large robot arm with the glowing
// ball and the two cross-shaped boats (uGateD < 1) or the gate building with
// its tunnel and sliding doors (uGateD >= 1). World y up, goo around y 0..1.5.

uniform float uGrabbedBallDist = 0.0;    // ball centre below the wrist, along the claw
uniform float uGrabbedBallAttach = 1.0;  // >= 0.5 claw; below: boat 1 if negative, else boat 0
uniform vec3 uBoat0Pos;
uniform vec3 uBoat1Pos;
uniform float uGrabAngle0 = 0.0;  // turntable, radians
uniform float uGrabAngle1 = 0.0;  // shoulder
uniform float uGrabAngle2 = 0.0;  // elbow
uniform float uGrabAngle3 = 0.0;  // wrist
uniform float uGrabClaw = 0.7;    // finger spread; 0 closes the claw
uniform float uGateD = 1.0;       // below 1: arm, ball and boats; else the gate building
uniform float uGateOpen = 0.0;    // 0 doors shut, 1: a 6-unit gap

const vec3 kArmBase = vec3(1.0, 1.2, 25.0);
const vec3 kBuilding = vec3(80.0, 4.1, -80.0);

// (cosine, sine) of the arm's joint angles (turntable, shoulder, elbow, wrist)
// and of the fingers' spread, and of the two boats' headings: the same at
// every point of a frame, so the global initialisers work them out once per
// pixel instead of at every evaluation of the field.
vec2 BoatHeading(vec3 boat) { return Turn(0.5 * boat.x - 0.25 * uBeats); }
vec2 kArmTurns[5] = vec2[5](Turn(uGrabAngle0), Turn(uGrabAngle1), Turn(uGrabAngle2), Turn(uGrabAngle3),
                            Turn(0.4 * uGrabClaw));
vec2 kBoatTurns[2] = vec2[2](BoatHeading(uBoat0Pos), BoatHeading(uBoat1Pos));

// Cylinder of radius r and half-height h along x.
float fCylinderX(vec3 p, float r, float h) { return fCylinder(p.yxz, r, h); }

// The large arm at p (arm space, base centre at the origin), its joints turned
// by kArmTurns. Each segment is merged with its own coordinates into d and m;
// wrist returns p in the wrist frame, whose +y points along the fingers.
float fFieldRobotArm(vec3 p, out vec3 wrist, out vec4 m)
{
    float d = fCylinder(p, 0.50, 0.60);
    m = vec4(p, 51.0);

    // Turntable: a flange and an upright block with a rounded top at y 0.6.
    pRTurn(p.xz, kArmTurns[0]);
    vec3 q = p - vec3(0.0, 0.60, 0.0);
    MERGE(d, fCylinder(q, 0.4, 0.08), m, vec4(q, 51.0));
    float block = fBox(q, vec3(0.12, 0.28, 0.24));
    q.y -= 0.28;
    block = min(block, max(fCylinderX(q, 0.24, 0.12), -q.y));
    MERGE(d, block, m, vec4(q, 51.0));

    // Shoulder: a pair of stepped joint caps either side of the block, then
    // the forked upper beam, 4 long.
    pRTurn(q.yz, kArmTurns[1]);
    vec3 j = vec3(abs(q.x) - 0.300, q.yz);
    float joint = min(fCylinderX(j, 0.16, 0.20), fCylinderX(j - vec3(0.1, 0.0, 0.0), 0.12, 0.20));
    MERGE(d, joint, m, vec4(j, 52.0));
    vec3 b = j - vec3(0.0, 2.0, 0.0);
    MERGE(d, fBox(b, vec3(0.08, 2.0, 0.12)), m, vec4(b, 51.0));

    // Elbow between the fork ends, with its axle.
    q.y -= 4.0;
    float elbow = fOpUnionStairs(fCylinderX(q, 0.24, 0.22), fCylinderX(q, 0.16, 0.42), 0.060, 3.0);
    MERGE(d, elbow, m, vec4(q, 52.0));

    // Forearm, 2.4 long, and the wrist joint at its end.
    pRTurn(q.yz, kArmTurns[2]);
    vec3 f = q - vec3(0.0, 1.2, 0.0);
    MERGE(d, fBox(f, vec3(0.08, 1.2, 0.08)), m, vec4(f, 51.0));
    q.y -= 2.4;
    MERGE(d, fCylinderX(q, 0.16, 0.14), m, vec4(q, 52.0));

    pRTurn(q.zy, kArmTurns[3]);
    wrist = q;

    // Two fingers mirrored in z, spread by the claw angle, tips bent inwards;
    // each keeps only the outer side of its box.
    vec3 c = vec3(q.x, q.y, abs(q.z));
    pRTurn(c.yz, kArmTurns[4]);
    c -= vec3(0.0, 0.52, 0.04);
    pR(c.yz, -0.3);
    float finger = max(fBox(c, vec3(0.08, 0.48, 0.16)), -c.z - 0.02);
    MERGE(d, finger, m, vec4(c, 51.0));
    return d;
}

// Cross-shaped boat at p (boat space): a ring round a hole of radius 0.3 with
// two crossed bars, as a slab 0.2 thick.
float fBoat(vec3 p)
{
    float shape = min(length(p.xz) - 0.4, min(fBox2Cheap(p.xz, vec2(0.1, 0.8)), fBox2Cheap(p.xz, vec2(0.8, 0.1))));
    shape = max(shape, 0.3 - length(p.xz));
    return max(shape, abs(p.y) - 0.1);
}

// Boat space of boat number i at position boat.
vec3 BoatSpace(vec3 p, vec3 boat, int i)
{
    vec3 q = p - boat;
    pRTurn(q.xz, kBoatTurns[i]);
    return q;
}

float fField(vec3 point, out vec4 materialId)
{
    vec3 p = point;
    float d = fFieldDroneBody(DroneSpace(p, true), materialId);

    // Islands: tiled noise with a period of 50 units raised into peaks of up to 20.
    float h = clampedremap(perlin(0.02 * p.xz, vec2(1.0), 5, 2.0, 0.5), 0.6, 1.0, 0.0, 20.0) -
              0.8 * texture(uImages[5], 0.01 * p.xz + 0.02 * vec2(p.y)).y;
    MERGE(d, p.y - h, materialId, vec4(p, 54.0));

    // Goo: slow drifting swell; its amount falls from 1 in open goo to 0 at the shores.
    vec2 u = 0.015 * p.xz + 0.006 * uBeats * vec2(1.0, 0.2);
    float gooHeight = 1.5 * texture(uImages[5], u).z + 0.2 * sin(p.x + uBeats);
    float goo = p.y - gooHeight;
    float amount = clampedremap(h - gooHeight, -0.3, 0.0, 0.5, 0.0);
    // Rings under the drone, stretched behind it along x, only while it flies
    // within 1.46 of this height.
    float a = clampedremap(abs(uDronePos.y - p.y), 1.30, 1.46, 1.0, 0.0);
    float r = length(p.xz - uDronePos.xz) - 0.8 * (p.x - uDronePos.x);
    goo += a * 0.07 * sin(10.0 * r) / (1.0 + r * r);
    MERGE(d, goo, materialId, vec4(2.0 * u.x, p.y, 2.0 * u.y, 50.0 + amount));

    if (uGateD < 1.0) {
        vec3 wrist;
        vec4 armId;
        float arm = fFieldRobotArm(p - kArmBase, wrist, armId);
        MERGE(d, arm, materialId, armId);

        // The ball in the claw or riding a boat, joined softly to the goo so it
        // pulls a neck out of the surface; near the sphere it shows itself,
        // farther out the neck is goo.
        vec3 ball = uGrabbedBallAttach >= 0.5 ? wrist - vec3(0.0, uGrabbedBallDist, 0.0)
                                              : p - (uGrabbedBallAttach < 0.0 ? uBoat1Pos : uBoat0Pos) -
                                                    vec3(0.0, 0.2, 0.0);
        float sphere = length(ball) - 0.3;
        float joined = fOpUnionSoft(sphere, goo, 0.10);
        float coat = abs(sphere - joined) + 0.02 * sin(32.0 * ball.z) > 0.07 ? 50.0 : 53.0;
        MERGE(d, joined, materialId, vec4(ball, coat));
        float w = materialId.w;
        if (w >= 50.0 && w < 51.0) materialId.w = min(w, 50.0 + clampedremap(sphere, 0.0, 0.7, 0.0, 0.5));

        vec3 boat0 = BoatSpace(p, uBoat0Pos, 0);
        MERGE(d, fBoat(boat0), materialId, vec4(boat0, 52.0));
        vec3 boat1 = BoatSpace(p, uBoat1Pos, 1);
        MERGE(d, fBoat(boat1), materialId, vec4(boat1, 52.0));
    } else {
        // Building, 40 long along x, with a stepped tunnel through it.
        vec3 b = p - kBuilding;
        float box = fBox(b, vec3(20.0, 3.0, 5.0));
        float building = fOpDifferenceStairs(box, fBox(b, vec3(25.0, 2.6, 4.6)), 0.3, 3.0);
        MERGE(d, building, materialId, vec4(b, 55.0));

        // Doors across the tunnel's -x end, split at z = 0; each half slides
        // 3 x uGateOpen outwards and carries its coordinates along.
        float slide = 3.0 * uGateOpen;
        float door = max(max(abs(b.x + 19.5) - 0.1, box), slide - abs(b.z));
        MERGE(d, door, materialId, vec4(b.x, b.y, b.z - sign(b.z) * slide, 56.0));
    }
    return d;
}
