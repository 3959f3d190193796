#version 420
// Bloom blur: one direction of a separable 7-tap blur of a bloom level with
// a fixed step; four passes per level (horizontal and vertical, sizes 2 and 3).
uniform vec2 uResolution;
uniform sampler2D uImages[1];
uniform vec2 uDirection;  // (1, 0) or (0, 1)
uniform float uBlurSize;  // tap spacing in pixels
layout(location = 0) out vec4 outColor0;

void main()
{
    const float curve[7] = float[](0.0205, 0.0855, 0.232, 0.324, 0.232, 0.0855, 0.0205);
    vec2 uv = gl_FragCoord.xy / uResolution;
    vec2 tapStep = uDirection / uResolution * uBlurSize;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 7; ++i)
        sum += texture(uImages[0], uv + float(i - 3) * tapStep) * curve[i];
    outColor0 = sum;
}
