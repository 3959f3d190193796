// Cyan contour sheet (2048 x 2048): contour bands of one tiling noise octave,
// brighter towards the band crests; alpha keeps thin lines near the troughs.

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    float n = perlin(uv, vec2(10.0), 1, 2.0, 0.5);
    float a = rangedsin(n * PI * 8.0, 0.0, 1.0);
    float h = abs(a - 0.1) * 0.4;
    vec3 cyan = RGB(80, 235, 235);
    outColor0 = vec4(mix(cyan, cyan * 3.0, a), clampedremap(h, 0.06, 0.15, 1.0, 0.0));
}
