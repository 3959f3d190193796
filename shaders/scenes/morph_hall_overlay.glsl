// Morph hall overlay: the blast beam, a vertical column of cyan light of
// radius 0.9 around the axis through (0, y, uBlastBeamZ), marched in eight
// short steps from where the camera ray enters it. Inputs: uImages[0]
// outlined image (distance in alpha), [1] noise sheet, [2] normal and
// parametric depth, [3] scratch vector. The distance in alpha is handed on.

uniform float uBlastBeamIntensity = 0.0;  // 0..1
uniform float uBlastBeamZ = 0.0;

#define BEAM_CYAN (RGB(80, 235, 235) * 4.0)
#define BEAM_RADIUS 0.9

// Entry and exit of the ray with the infinite vertical cylinder of the beam,
// both in front of the camera (an entry behind it becomes 0). False for a
// miss, for a cylinder wholly behind the camera, and for a ray straight up
// or down, whose xz part is zero and leaves nothing to solve.
bool BeamSpan(Ray ray, out vec2 span)
{
    span = vec2(0.0);
    vec2 o = ray.origin.xz - vec2(0.0, uBlastBeamZ);
    vec2 d = ray.direction.xz;
    float a = dot(d, d);
    if (a < 1e-12) return false;
    if (!SolveABC(a, 2.0 * dot(o, d), dot(o, o) - BEAM_RADIUS * BEAM_RADIUS, span)) return false;
    if (span.y <= 0.0) return false;
    span.x = max(span.x, 0.0);
    return true;
}

// Opacity 0..1 of the beam in front of the visible surface at parametric depth z.
float BeamAlpha(Ray ray, float z)
{
    vec2 span;
    if (!BeamSpan(ray, span) || span.x / FAR >= z) return 0.0;
    float end = min(span.y, z * FAR);
    float alpha = 0.0;
    for (int i = 0; i < 8; ++i) {
        float t = span.x + 0.05 * float(i);
        if (t > end) break;
        vec3 q = ray.origin + ray.direction * t;
        float r = length(q.xz - vec2(0.0, uBlastBeamZ));
        float n = sqr(max(0.0, snoise(24.0 * q.xz - 4.0 * uBeats) - 0.14 * q.y)) *
                  clampedremap(snoise(2.0 * q.y + 13.0 * length(q.zx) - 6.0 * uBeats), 0.85, 0.96, 1.0, 4.0);
        alpha += sqr(clamp(1.0 - r, 0.0, 1.0)) * 4.0 * n / 8.0;
    }
    return clamp(5.0 * alpha, 0.0, 1.0) * uBlastBeamIntensity * 0.5;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 c = texelFetch(uImages[0], pixel, 0);
    if (uBlastBeamIntensity > 0.0) {
        float z = texelFetch(uImages[2], pixel, 0).a;
        c.rgb = mix(c.rgb, BEAM_CYAN, BeamAlpha(ScreenRay(), z));
    }
    outColor0 = c;
}
