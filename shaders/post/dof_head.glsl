#version 420
// Depth of field, shared head: uniforms, the circle of confusion and the
// 16-sample directional blur. Alpha of the input is the ray distance z in
// world units; the two mains run the blur along three directions in total.
uniform vec2 uResolution;
uniform float uSeconds;
uniform sampler2D uImages[1];
uniform float uSharpDist = 5;     // distance in focus, world units
uniform float uSharpRange = 0;    // half-depth of the sharp zone
uniform float uBlurFalloff = 20;  // distance over which blur grows to its maximum
uniform float uMaxBlur = 16;      // largest circle of confusion, pixels
layout(location = 0) out vec4 outColor0;

// Circle of confusion in pixels for distance z.
float DofCoC(float z)
{
    return uMaxBlur * min(1.0, max(0.0, abs(z - uSharpDist) - uSharpRange) / uBlurFalloff);
}

float DofHash(vec2 p)
{
    p = fract(p * vec2(5.3987, 5.4421));
    p = p + dot(p.yx, p.xy + vec2(21.5351, 14.3137));
    return fract(p.x * p.y * 95.4307);
}

// Average of 16 jittered samples along the unit pixel vector v, spread over
// the circle of confusion of the centre distance z; a sample lying in front
// of the centre is taken again with its own, usually smaller, circle.
vec3 DofBlur(vec2 uv, float z, vec2 v)
{
    const int n = 16;
    vec2 stepUv = v / uResolution;
    float coc = DofCoC(z);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < n; ++i)
    {
        float r = (float(i) + DofHash(uv + (float(i) + uSeconds)) - 0.5) / float(n - 1) - 0.5;
        vec4 tap = texture(uImages[0], uv + r * coc * stepUv);
        if (tap.a < z)
            tap = texture(uImages[0], uv + r * DofCoC(tap.a) * stepUv);
        sum += tap.rgb;
    }
    return max(sum / float(n), vec3(0.0));
}
