// Desert wall overlay: sunset haze by depth, the eye's nine laser beams and the
// scan line they draw on surfaces near the opening, and the title on the plane
// y = -1 between beats 72 and 88. Inputs: uImages[0] outlined image (distance
// in alpha), [1] noise sheet, [2] normal and parametric depth, [3] scratch
// vector. The distance in alpha is handed on unchanged.

uniform float uLaserSpread = 0.0;     // radians between neighbouring beams; > 0 fans in xz, < 0 in yz
uniform float uLaserIntensity = 0.0;  // 0..1; also the beams' reach (8 units at 1) and width
uniform float uLaserPitch = -0.25;    // radians, negative: down towards the ground
uniform float uLaserHeading = 0.0;    // radians, yaw of the centre beam

#define LASER_CYAN RGB(80, 235, 235)
const vec3 kEye = vec3(0.0, 4.65, 149.8);

// Glow of one beam from the eye along beamDir as seen by the camera ray;
// nothing where the beam passes behind the visible surface (z: parametric depth).
float Beam(vec3 beamDir, Ray ray, float z)
{
    float s, r;
    float d = GetDistBetweenTwoLines(kEye, beamDir, ray.origin, ray.direction, s, r);
    if (r / FAR > z) return 0.0;
    float flicker = 0.2 + 0.8 * perlin(beamDir * (s + 0.3 * uBeats) * 14.0, 2, 2.0, 0.5);
    return pow(clampedremap(d, 0.0, 0.07 * uLaserIntensity, 1.0, 0.0), 8.0) *
           clampedremap(s, 0.0, 8.0 * uLaserIntensity, 1.0, 0.0) * uLaserIntensity * flicker;
}

// Summed glow of the centre beam, four fanned pairs and the scan line.
float Lasers(Ray ray, float z)
{
    vec3 centre = vec3(0.0, 0.0, -1.0);
    pR(centre.zy, uLaserPitch);
    pR(centre.xz, uLaserHeading);
    float glow = Beam(centre, ray, z);
    vec3 right = centre;
    vec3 left = centre;
    for (int i = 0; i < 4; ++i) {
        if (uLaserSpread > 0.0) {
            pR(right.xz, uLaserSpread);
            pR(left.xz, -uLaserSpread);
        } else {
            pR(right.yz, uLaserSpread);
            pR(left.yz, -uLaserSpread);
        }
        glow += Beam(right, ray, z) + Beam(left, ray, z);
    }

    // The fan's plane cuts the visible surface in a line, near the opening only.
    vec3 surface = ray.origin + ray.direction * z * FAR;
    if (length(surface - vec3(0.0, 3.0, 145.0)) <= 3.0) {
        vec3 normal = (uLaserSpread < 0.0) ? normalize(vec3(centre.z, 0.0, -centre.x))
                                           : vec3(centre.x, -centre.z, centre.y);
        float line = clampedremap(abs(dot(surface - kEye, normal)), 0.0, 0.015, 1.0, 0.0);
        glow += line * (0.2 + 0.8 * perlin(14.0 * surface + centre * 3.0 * uBeats, 2, 2.0, 0.5)) * uLaserIntensity;
    }
    return glow;
}

// The four title lines (5, 4, 5 and 6 glyphs): SANDS / HOLD / LIGHT / WITHIN.
float TitleText(vec2 p)
{
    uLineThickness = 0.02;
    uCharSpacing = 1.6;
    uLineHeight = 2.0;
    GLYF_IN(0.58, 0.45, 0.030)
    p.x -= 0.9;
    W(18) W(0) W(13) W(3) W(18) Z
    p.x -= 1.6;
    W(7) W(14) W(11) W(3) Z
    p.x -= 0.9;
    W(11) W(8) W(6) W(7) W(19) Z
    W(22) W(8) W(19) W(7) W(8) W(13)
    GLYF_OUT
}

// Coverage over 7 texels of a 4096 grid, the title's edge width.
float TitleCoverage(float d) { return clamp(1.0 - d / (7.0 / 4096.0), 0.0, 1.0); }

// Black glyphs on glowing cyan bars; alpha in w. z: parametric depth.
vec4 Title(Ray ray, float z)
{
    // Only hits in front of the camera: t <= 0 would mirror the title behind it.
    float t = (-1.0 - ray.origin.y) / ray.direction.y;
    if (!(t > 0.0)) return vec4(0.0);
    t += 0.03 * sin(1000.0 * z);
    vec3 q = ray.origin + ray.direction * t;
    vec2 uv = (q.xz + vec2(23.0, -131.0)) * 0.03;
    float a = clampedremap(uBeats, 74.0, 78.0, 0.0, 1.0);
    if (t / FAR > z) a = 0.0;
    float cells = exp2(mix(3.0, 12.0, a));  // 8 cells per unit at first, 4096 at the end
    uv = floor(uv * cells) / cells;
    float k = clamp(1.0 - (TitleText(uv) - 0.002) / (7.0 / 4096.0), 0.0, 1.0);
    float bars = TitleCoverage(fBox2(uv - vec2(0.701, 0.255), vec2(0.157, 0.025))) +
                 TitleCoverage(fBox2(uv - vec2(0.704, 0.315), vec2(0.132, 0.025))) +
                 TitleCoverage(fBox2(uv - vec2(0.700, 0.375), vec2(0.108, 0.025))) +
                 TitleCoverage(fBox2(uv - vec2(0.704, 0.435), vec2(0.132, 0.025)));
    return vec4(mix(LASER_CYAN * 3.0, vec3(0.0), k), a * mix(bars, 1.0, k));
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec2 uv = gl_FragCoord.xy / uResolution;
    vec4 c = texelFetch(uImages[0], pixel, 0);
    float z = texelFetch(uImages[2], pixel, 0).a;

    // Haze; the weight goes past 1 for the farthest pixels and extrapolates.
    float h = (uBeats < 88.0) ? 1.5 * z * z : 1.5 * pow(clampedremap(z, 0.07, 0.3, 0.0, 1.0), 1.2);
    c.rgb = mix(c.rgb, mix(RGB(254, 185, 107), RGB(190, 100, 70), (uv.x - uv.y + 1.0) / 1.8), h);

    Ray ray = ScreenRay();
    // Every laser term scales with the intensity; at 0 the remaps would divide by zero.
    if (uLaserIntensity > 0.0) c.rgb = mix(c.rgb, LASER_CYAN * 4.0, Lasers(ray, z));

    if (uBeats >= 72.0 && uBeats < 88.0) {
        vec4 title = Title(ray, z);
        c.rgb = mix(c.rgb, title.rgb, title.a);
    }
    outColor0 = c;
}
