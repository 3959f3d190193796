#version 420
// 2x2 downsample: each pixel of the smaller level averages four bilinear
// samples of the next larger level around its centre.
uniform vec2 uResolution;  // size of the smaller target being drawn
uniform sampler2D uImages[1];
layout(location = 0) out vec4 outColor0;

void main()
{
    vec2 p = gl_FragCoord.xy;
    outColor0 = 0.25 * (texture(uImages[0], (p + vec2(-0.5, -0.5)) / uResolution)
                      + texture(uImages[0], (p + vec2(0.5, -0.5)) / uResolution)
                      + texture(uImages[0], (p + vec2(-0.5, 0.5)) / uResolution)
                      + texture(uImages[0], (p + vec2(0.5, 0.5)) / uResolution));
}
