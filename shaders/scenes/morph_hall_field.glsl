// Morph hall scene, distance field: the drone and the three shapes it turns
// into (blob with orbiting spheres, pod with four robot arms, spiky blob),
// the upward noise dissolve between them, and the hall: floor y = 0, ceiling
// y = 5, side wall x = -4, pedestals with cradles and rails every 6 units of z.

uniform float uMorphState = 0.0;  // int part: the transition (0..3), fraction: how far; 4 or more: the drone

// Shape numbers of the morph, in the order the drone passes through them.
#define SHAPE_DRONE 0
#define SHAPE_BLOB 1
#define SHAPE_POD 2
#define SHAPE_SPIKY 3

// Beyond a sphere around the drone's centre that holds the state's shapes
// whole, the distance to that sphere stands in for them (from 0.1 outside it,
// so that a march towards the sphere keeps stepping and crosses it instead of
// stalling). The sphere is as small as the shapes of the current transition
// allow: a march that runs out of steps (rays down the far hall do) is shaded
// at the sample that came closest to a surface for its distance, and a
// needlessly wide sphere grazed on the way would be shaded as a sharp fleck
// of drone in mid-air. Reach of each shape from the centre: drone 1.0, blob
// 1.48, pod with its arms 2.37, spiky blob 1.52; the radii keep 0.2 more.
#define MORPH_BOUND_MARGIN 0.1

float MorphBoundRadius(float state)
{
    int transition = int(state);
    if (transition == 0) return 1.7;                     // drone and blob
    if (transition == 1 || transition == 2) return 2.6;  // the pod's arms
    if (transition == 3) return 1.75;                    // spiky blob and drone
    return 1.2;                                          // the drone alone
}

// (i / n, bits of the integer part of i reversed); a fractional i shifts u only.
vec2 Hammersley(float i, float numSamples)
{
    return vec2(i / numSamples, float(bitfieldReverse(uint(i))) * 2.3283064365386963e-10);
}

// Direction on the upper unit hemisphere (y up), uniform in solid angle.
vec3 SampleHemisphere_Uniform(float i, float numSamples)
{
    vec2 uv = Hammersley(i, numSamples);
    float phi = 2.0 * PI * uv.y;
    float cosTheta = 1.0 - uv.x;
    float sinTheta = sqrt(max(0.0, 1.0 - cosTheta * cosTheta));
    return vec3(cos(phi) * sinTheta, cosTheta, sin(phi) * sinTheta);
}

// Turns by angles that are the same at every point of a frame, worked out
// once per pixel: the blob's and spiky blob's spin, the pod's, and the spin
// of the whole morph.
vec2 kSpinHalfBeat = Turn(uBeats * 0.5);
vec2 kSpinQuarterBeat = Turn(uBeats * 0.25);
vec2 kSpinMorph = Turn(uMorphState * 3.14 * 8.0);

// Cyan blob: a unit sphere with thirty small spheres orbiting at 1.2, joined
// softly. Each pair's orbit turns by its own rate on top of the previous ones.
// The turns (cosine, sine) and the sphere centres are the same at every
// point of a frame, so they are worked out once per pixel by the global
// initialisers below instead of at each evaluation of the field. The index
// carries ZERO so that the compiler does not fold them with other arithmetic
// than the shader's own.
vec4 BlobOrbit(int i)
{
    float fi = float(i);
    float a = snoise(fi) * uBeats * 0.1;
    vec3 upper = 1.2 * SampleHemisphere_Uniform(fi, 15.0);
    return vec4(cos(a), sin(a), upper.xy);
}
vec4 BlobCentres(int i)
{
    float fi = float(i);
    vec3 upper = 1.2 * SampleHemisphere_Uniform(fi, 15.0);
    vec3 lower = 1.2 * SampleHemisphere_Uniform(fi + 0.1, 15.0);
    return vec4(upper.z, lower);
}
vec4 kBlobOrbits[15] = vec4[15](
    BlobOrbit(ZERO), BlobOrbit(1 + ZERO), BlobOrbit(2 + ZERO), BlobOrbit(3 + ZERO), BlobOrbit(4 + ZERO),
    BlobOrbit(5 + ZERO), BlobOrbit(6 + ZERO), BlobOrbit(7 + ZERO), BlobOrbit(8 + ZERO), BlobOrbit(9 + ZERO),
    BlobOrbit(10 + ZERO), BlobOrbit(11 + ZERO), BlobOrbit(12 + ZERO), BlobOrbit(13 + ZERO),
    BlobOrbit(14 + ZERO));
vec4 kBlobCentres[15] = vec4[15](
    BlobCentres(ZERO), BlobCentres(1 + ZERO), BlobCentres(2 + ZERO), BlobCentres(3 + ZERO),
    BlobCentres(4 + ZERO), BlobCentres(5 + ZERO), BlobCentres(6 + ZERO), BlobCentres(7 + ZERO),
    BlobCentres(8 + ZERO), BlobCentres(9 + ZERO), BlobCentres(10 + ZERO), BlobCentres(11 + ZERO),
    BlobCentres(12 + ZERO), BlobCentres(13 + ZERO), BlobCentres(14 + ZERO));

float fFieldDroneBodyState1(vec3 point, out vec4 materialId)
{
    vec3 m = point;
    pRTurn(m.xz, kSpinHalfBeat);
    materialId = vec4(m, 20.0);
    float d = fSphere(point, 1.0);
    vec3 q = point;
    for (int i = ZERO; i < 15; ++i) {
        vec4 orbit = kBlobOrbits[i];
        vec4 centres = kBlobCentres[i];
        q.xz = orbit.x * q.xz + orbit.y * vec2(q.z, -q.x);
        d = fOpUnionSoft(d, fSphere(q - vec3(orbit.zw, centres.x), 0.1), 0.4);
        d = fOpUnionSoft(d, fSphere(q + centres.yzw, 0.1), 0.4);
    }
    return d;
}

// A cylinder of radius r and half-height h along x.
float fCylinderX(vec3 p, float r, float h) { return fCylinder(p.yxz, r, h); }

// One small robot arm standing on y = 0 of its cell, in its own frame
// (x across the joints, y up the arm), merged segment by segment into d.
// The joints' turns come as (cosine, sine) of the angles in radians: shoulder,
// elbow, and the claw's -0.4 x opening (0..1).
void fFieldRobotArm(vec3 p, vec2 turn0, vec2 turn1, vec2 turnClaw, inout float d, inout vec4 materialId)
{
    // Base column, flange and the shoulder clevis, rounded on top.
    MERGE(d, fCylinder(p, 0.06, 0.15), materialId, vec4(p, 22.0));
    MERGE(d, fCylinder(p - vec3(0.0, 0.15, 0.0), 0.1, 0.02), materialId, vec4(p, 22.0));
    vec3 j = p - vec3(0.0, 0.24, 0.0);
    float shoulder = min(fBox(j + vec3(0.0, 0.035, 0.0), vec3(0.03, 0.035, 0.06)), max(fCylinderX(j, 0.06, 0.03), -j.y));
    MERGE(d, shoulder, materialId, vec4(j, 22.0));

    // Upper arm: two side plates on the shoulder pin, a beam pair 0.6 long and
    // the elbow drum, stepped into the beams.
    pRTurn(j.yz, turn0);
    vec3 u = vec3(abs(j.x) - 0.075, j.y, j.z);
    float upper = min(fCylinderX(u, 0.04, 0.05), fCylinderX(j, 0.03, 0.12));
    upper = min(upper, fBox(u - vec3(0.0, 0.3, 0.0), vec3(0.02, 0.3, 0.03)));
    vec3 e = j - vec3(0.0, 0.6, 0.0);
    upper = fOpUnionStairs(upper, min(fCylinderX(e, 0.06, 0.05), fCylinderX(e, 0.04, 0.1)), 0.015, 3.0);
    MERGE(d, upper, materialId, vec4(j, 22.0));

    // Forearm from the elbow, 1.0 long, ending in the wrist drum.
    pRTurn(e.yz, turn1);
    float fore = min(fCylinderX(e, 0.03, 0.08), fBox(e - vec3(0.0, 0.5, 0.0), vec3(0.02, 0.5, 0.02)));
    vec3 w = e - vec3(0.0, 1.0, 0.0);
    fore = min(fore, fCylinderX(w, 0.04, 0.04));
    MERGE(d, fore, materialId, vec4(e, 22.0));

    // Claw: two mirrored fingers that open by up to 0.4 rad, tilted inwards,
    // with their inner faces cut flat.
    vec3 c = w;
    c.z = abs(c.z);
    pRTurn(c.yz, turnClaw);
    c -= vec3(0.0, 0.13, 0.01);
    pR(c.yz, 0.3);
    float finger = max(fBox(c, vec3(0.02, 0.12, 0.04)), -c.z - 0.01);
    MERGE(d, finger, materialId, vec4(c, 22.0));
}

// The joints of pod arm arm (-1..2) swing with the beat at rates of their
// own: (cosine, sine) of the shoulder and elbow angles, and of the claw's
// turn. They are the same at every point of a frame, so the initialisers
// below work them out once per pixel.
vec4 PodJoints(float arm)
{
    float angle0 = rangedsin(uBeats * (1.0 + 0.5 * h1(arm)), -0.8, -0.2);
    float angle1 = rangedsin(uBeats * (0.5 + 0.2 * h1(arm + 13.0)), -0.9, -0.2);
    return vec4(cos(angle0), sin(angle0), cos(angle1), sin(angle1));
}
vec2 PodClaw(float arm)
{
    float claw = rangedsin(2.0 * uBeats + arm, 0.0, 1.0);
    float a = -0.4 * claw;
    return vec2(cos(a), sin(a));
}
vec4 kPodJoints[4] = vec4[4](
    PodJoints(float(ZERO - 1)), PodJoints(float(ZERO)), PodJoints(float(ZERO + 1)),
    PodJoints(float(ZERO + 2)));
vec2 kPodClaws[4] = vec2[4](
    PodClaw(float(ZERO - 1)), PodClaw(float(ZERO)), PodClaw(float(ZERO + 1)), PodClaw(float(ZERO + 2)));

// Pod with four robot arms: a bowl (sphere below a short cylinder, flat
// top at y = 0) lowered by 0.7 and scaled by 1.2, turning slowly.
float fFieldDroneBodyState2(vec3 point, out vec4 materialId)
{
    vec3 p = point;
    pRTurn(p.xz, kSpinQuarterBeat);
    p.y += 0.7;
    p /= 1.2;
    float pod = min(fSphere(p, 0.5), max(length(p.xz) - 0.55, -0.1 - p.y));
    pod = max(pod, p.y);
    materialId = vec4(p, 21.0);
    float d = pod;

    vec3 a = p;
    pR(a.xz, 0.7);
    float arm = pModPolar(a.xz, 4.0);
    a.x -= 0.3;
    // Arm numbers are -1, 0, 1 and 2.
    vec4 joints = arm < -0.5 ? kPodJoints[0]
                : arm < 0.5  ? kPodJoints[1]
                : arm < 1.5  ? kPodJoints[2]
                             : kPodJoints[3];
    vec2 claw = arm < -0.5 ? kPodClaws[0]
              : arm < 0.5  ? kPodClaws[1]
              : arm < 1.5  ? kPodClaws[2]
                           : kPodClaws[3];
    fFieldRobotArm(vec3(a.z, a.y, -a.x), joints.xy, joints.zw, claw, d, materialId);
    return d * 1.2;
}

// Spiky blob: a small core with fourteen spokes ending in balls at 1.3,
// turning with the beat. The spoke ends are the same at every point, so they
// are worked out once per pixel like the blob's centres. Even i: the upper
// direction of pair i / 2, odd i: the lower one.
vec3 SpikeEnd(int i)
{
    float k = float(i / 2);
    bool upper = (i & 1) == 0;
    vec3 dir = upper ? SampleHemisphere_Uniform(k, 7.0) : -SampleHemisphere_Uniform(k + 0.2, 7.0);
    return 1.3 * dir;
}
vec3 kSpikeEnds[14] = vec3[14](
    SpikeEnd(ZERO), SpikeEnd(1 + ZERO), SpikeEnd(2 + ZERO), SpikeEnd(3 + ZERO), SpikeEnd(4 + ZERO),
    SpikeEnd(5 + ZERO), SpikeEnd(6 + ZERO), SpikeEnd(7 + ZERO), SpikeEnd(8 + ZERO), SpikeEnd(9 + ZERO),
    SpikeEnd(10 + ZERO), SpikeEnd(11 + ZERO), SpikeEnd(12 + ZERO), SpikeEnd(13 + ZERO));

float fFieldDroneBodyState3(vec3 point, out vec4 materialId)
{
    vec3 p = point;
    pRTurn(p.xz, kSpinHalfBeat);
    materialId = vec4(p, 20.0);
    float d = fSphere(p, 0.3);
    for (int i = ZERO; i < 14; ++i) {
        vec3 end = kSpikeEnds[i];
        float spike = fOpUnionSoft(fSphere(p - end, 0.2), fCapsule(p, vec3(0.0), end, 0.05), 0.3);
        d = fOpUnionSoft(d, spike, 0.2);
    }
    return d;
}

// One shape of the morph at a drone-space point.
float fFieldMorphShape(int shape, vec3 p, out vec4 materialId)
{
    if (shape == SHAPE_BLOB) return fFieldDroneBodyState1(p, materialId);
    if (shape == SHAPE_POD) return fFieldDroneBodyState2(p, materialId);
    if (shape == SHAPE_SPIKY) return fFieldDroneBodyState3(p, materialId);
    return fFieldDroneBody(p, materialId);
}

// The shape a drone-space point p (already spun by the state angle) takes:
// the from shape where the noise stays below 1 - f, else the to shape. f is
// the state's fraction raised to a power that grows with height, so the
// dissolve reaches higher points later and sweeps upwards.
int MorphShapeAt(vec3 p, float state)
{
    int transition = int(state);
    if (transition < 0 || transition > 3) return SHAPE_DRONE;
    float f = pow(fract(state), clampedremap(p.y, -1.1, 1.1, 1.0, 2.0));
    bool from = 1.1 * perlin(2.0 * p, 4, 2.0, 0.5) <= 1.0 - f;
    return from ? transition : (transition + 1) % 4;
}

float fFieldMorphedDrone(vec3 p, out vec4 materialId)
{
    pRTurn(p.xz, kSpinMorph);
    float bound = length(p) - MorphBoundRadius(uMorphState);
    if (bound > MORPH_BOUND_MARGIN) {
        materialId = vec4(p, 0.0);
        return bound;
    }
    return fFieldMorphShape(MorphShapeAt(p, uMorphState), p, materialId);
}

// The hall in world coordinates.
float fFieldEnvironment(vec3 p, out vec4 materialId)
{
    float d = p.y;
    materialId = vec4(p, 26.0);
    MERGE(d, 5.0 - p.y, materialId, vec4(p, 29.0));
    MERGE(d, p.x + 4.0, materialId, vec4(p, 28.0));

    // Pedestals every 6 units of z, stepped into the floor, with a cradle
    // (a sphere of 0.9 at the top) cut out; the 0.01 offset keeps the floor's
    // material where the steps do not reach.
    vec3 c = p;
    pModMirror1(c.z, 6.0);
    float pedestal = max(length(c.xz) - 1.0, c.y - 0.5);
    MERGE(d, fOpUnionStairs(d + 0.01, pedestal, 0.3, 3.0), materialId, vec4(c, 27.0));
    d = max(d, -fSphere(c - vec3(0.0, 0.5, 0.0), 0.9));

    // Rails at height 4 along the outline of a box that stands half in the wall.
    MERGE(d, fOpPipe(fBox(c - vec3(-4.5, 4.0, 0.0), vec3(1.0, 0.5, 2.0)), c.y - 4.0, 0.06), materialId, vec4(c, 30.0));

    // Ribs: pipes along floor, wall and ceiling every 6 units of z, between the pedestals.
    vec3 r = vec3(-p.x, abs(p.y - 2.5), p.z) + vec3(-4.0, -2.5, 2.9);
    pModMirror1(r.z, 6.0);
    MERGE(d, fOpPipe(max(r.y, r.x), r.z, 0.08), materialId, vec4(p, 25.0));
    return d;
}

float fField(vec3 point, out vec4 materialId)
{
    float d = fFieldMorphedDrone(DroneSpace(point, false), materialId);
    vec4 hallId;
    MERGE(d, fFieldEnvironment(point, hallId), materialId, hallId);
    return d;
}
