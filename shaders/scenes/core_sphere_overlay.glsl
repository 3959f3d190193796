// Core sphere overlay: a horizontal laser plane rising through the hall, a ring
// of 47 rotating beams with their mirror images below y = 0, the holographic
// sphere of scrolling patterns inside the hemispheres, and the darkness that
// closes in everywhere but through the lens. Inputs: uImages[0] outlined image
// (distance in alpha), [1] noise sheet, [2] normal and parametric depth, [3]
// scratch vector. The distance in alpha is handed on unchanged.

uniform float uLaserIntensity = 1.0;       // 0..1: beam strength, width and reach (14 units at 1)
uniform float uLaserPitch = 0.0;           // tilts every beam by 0.35 x this (radians) out of the floor plane
uniform float uLaserPlaneThickness = 1.0;  // half-height of the laser plane's full-strength band
uniform float uShake = 0.0;                // the scene pass's camera shake, repeated here
uniform float uDarknessFactor = 1.0;       // 1: as lit; 0: black, except what is seen through the lens

#define CORE_CYAN RGB(80, 235, 235)
#define CORE_BEAMS 47

// The scene pass's camera ray, with the same jitter and shake.
Ray ScreenRayJit()
{
    vec2 uv = gl_FragCoord.xy / uResolution + Jitter(int(uFrame));
    float magnitude = uShake * 10.0 / uResolution.x;
    uv.x += (perlin(uBeats * 5.0, 4, 2.0, 0.5) - 0.5) * magnitude;
    uv.y += (perlin(2334.0 + uBeats * 5.0, 4, 2.0, 0.5) - 0.5) * magnitude;
    return ScreenRayUV(uv);
}

// Closest approach of the beam (a ray from beamOrigin) and the camera ray: s
// along the beam, r along the camera ray. Where the two are parallel the
// solve has no single answer; the distance is then taken from the beam's
// origin to the camera ray, so it stays finite.
float BeamApproach(vec3 beamOrigin, vec3 beamDir, Ray ray, out float s, out float r)
{
    float a = dot(beamDir, beamDir);
    float b = dot(beamDir, ray.direction);
    float e = dot(ray.direction, ray.direction);
    if (a * e - b * b <= 1e-6 * a * e) {
        s = 0.0;
        r = max(0.0, dot(beamOrigin - ray.origin, ray.direction) / e);
        return distance(beamOrigin, ray.origin + ray.direction * r);
    }
    return GetDistBetweenTwoLines(beamOrigin, beamDir, ray.origin, ray.direction, s, r);
}

// Glow of one beam and its mirror image at y = 0 (the camera ray mirrored
// instead); nothing where the nearer one lies behind the visible surface.
float Beam(vec3 beamOrigin, vec3 beamDir, Ray ray, float z)
{
    float s, r, sm, rm;
    float d = BeamApproach(beamOrigin, beamDir, ray, s, r);
    Ray mirrored = Ray(ray.origin * vec3(1.0, -1.0, 1.0), ray.direction * vec3(1.0, -1.0, 1.0));
    float dm = BeamApproach(beamOrigin, beamDir, mirrored, sm, rm);
    if (dm < d) {
        d = dm;
        s = sm;
        r = rm;
    }
    // Past its width or reach, or behind the surface, the beam adds nothing:
    // the flicker noise is only taken where it shows.
    float width = max(0.021, 0.65 * uLaserIntensity);
    if (r / FAR > z || d >= width || s >= 14.0 * uLaserIntensity) return 0.0;
    float flicker = 0.2 + 0.8 * perlin(beamDir * (s + 0.3 * uBeats) * 14.0, 2, 2.0, 0.5);
    return pow(clampedremap(d, 0.02, width, 1.0, 0.0), 8.0) *
           clampedremap(s, 0.0, 14.0 * uLaserIntensity, 1.0, 0.0) * uLaserIntensity * flicker;
}

// The ring of beams from below the sphere, one every 0.1337 radians about y.
float Beams(Ray ray, float z)
{
    vec3 origin = vec3(0.0, -2.9, -16.5);
    vec3 dir = vec3(0.0, 0.0, 1.0);
    pR(dir.zy, 0.35 * uLaserPitch);
    pR(origin.xz, 0.03);
    pR(dir.xz, 0.03);
    float glow = 0.0;
    for (int i = ZERO; i < CORE_BEAMS; ++i) {
        glow += Beam(origin, dir, ray, z);
        pR(origin.xz, 0.1337);
        pR(dir.xz, 0.1337);
    }
    return glow;
}

// Cyan where the scratch vector's y is high: the hologram's pattern layers.
float HoloLayer(vec2 u) { return clampedremap(texture(uImages[3], u).y, 0.7, 0.9, 0.0, 1.0); }

// The hologram on the far side of the sphere of radius 15 around the origin,
// where that lies in front of the visible surface and ahead of the camera.
vec3 Hologram(Ray ray, float z)
{
    vec2 t;
    if (!SolveABC(dot(ray.direction, ray.direction), 2.0 * dot(ray.direction, ray.origin),
                  dot(ray.origin, ray.origin) - 225.0, t))
        return vec3(0.0);
    float t1 = t.y;
    if (!(t1 > 0.0) || t1 / FAR > z) return vec3(0.0);
    vec3 q = ray.origin + ray.direction * t1;
    float heading = atanSafe(q.x / 15.0, q.z / 15.0);
    float pitch = acos(clamp(q.y / 15.0, -1.0, 1.0)) / (PI / 2.0);  // 0 at the top, 2 at the bottom
    vec2 u = vec2(0.2 * heading - 0.015 * uBeats, pitch);
    vec3 colour = CORE_CYAN * HoloLayer(u);
    u *= 1.5;
    u.x -= 0.01 * uBeats;
    colour += CORE_CYAN * 1.5 * HoloLayer(u);
    u *= 1.5;
    u.x -= 0.01 * uBeats;
    colour += CORE_CYAN * HoloLayer(u);
    colour += CORE_CYAN * 2.0 * HoloLayer(vec2(0.01 * heading - 0.010 * uBeats, pitch));
    return abs(pitch) * 0.5 * colour;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 c = texelFetch(uImages[0], pixel, 0);
    float z = texelFetch(uImages[2], pixel, 0).a;

    Ray ray = ScreenRayJit();
    bool lensed = PimpRay(ray);

    // The laser plane rises through the hall every 7.8125 beats.
    float y0 = mod(32.0 * uBeats, 250.0) - 125.0;
    vec3 surface = ray.origin + ray.direction * z * FAR;
    float glow = clampedremap(abs(surface.y - y0), uLaserPlaneThickness, 1.5 * uLaserPlaneThickness, 1.0, 0.0);
    // Every beam term scales with the intensity; at 0 the reach remap would divide by zero.
    if (uLaserIntensity > 0.0) glow += Beams(ray, z);
    c.rgb = mix(c.rgb, CORE_CYAN * 4.0, glow);

    c.rgb += Hologram(ray, z);
    if (!lensed) c.rgb *= uDarknessFactor;
    outColor0 = c;
}
