#version 420
// Bloom and lens dirt: mixes the six blurred levels into the depth-of-field
// image, lets the lens-dirt sheet pick up more of them, then applies gamma
// 1/2.2. Inputs: 0 the image, 1..6 the levels 1/2..1/64, 7 the lens dirt.
uniform vec2 uResolution;
uniform sampler2D uImages[8];
uniform float uBloom = 0.04;  // always set to 0.2 by the pass
uniform float uLensDirtIntensity = 0.3;
layout(location = 0) out vec4 outColor0;

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    vec4 col = texture(uImages[0], uv);
    vec3 b0 = texture(uImages[1], uv).rgb;
    vec3 b1 = texture(uImages[2], uv).rgb * 0.6;
    vec3 b2 = texture(uImages[3], uv).rgb * 0.3;
    vec3 b3 = texture(uImages[4], uv).rgb;
    vec3 b4 = texture(uImages[5], uv).rgb;
    vec3 b5 = texture(uImages[6], uv).rgb;
    vec3 bloom = (0.5 * b0 + 0.6 * b1 + 0.6 * b2 + 0.45 * b3 + 0.35 * b4 + 0.23 * b5) / 2.2;
    col.rgb = mix(col.rgb, bloom, uBloom);
    vec3 lens = texture(uImages[7], uv).rgb;
    vec3 lensBloom = (b0 + 0.8 * b1 + 0.6 * b2 + 0.45 * b3 + 0.35 * b4 + 0.23 * b5) / 3.2;
    col.rgb = mix(col.rgb, lensBloom, clamp(lens * uLensDirtIntensity, 0.0, 1.0));
    col.rgb = pow(col.rgb, vec3(1.0 / 2.2));
    outColor0 = col;
}
