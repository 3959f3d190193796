// Lens dirt (window size): a faint noise haze and 1000 coloured bokeh discs,
// rings and hexagons, read by the bloom pass to tint the lens glow.

void main()
{
    // Centred and aspect-correct: y runs -1..1.
    vec2 q = (gl_FragCoord.xy * 2.0 - uResolution) / uResolution.y;
    float v = 0.35 * (2.0 * perlin(16.0 * q + snoise(8.0 * q), 8, 2.0, 0.5) +
                      perlin(16.0 * q + snoise(16.0 * q), 8, 2.0, 0.5));
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 1000; ++i) {
        float fi = float(i);
        float r = cub(h1(fi * 2.2 - 1000.0) + 0.2) * 0.1 + 0.05;
        vec2 centre = h2(fi * 0.8 + 2000.0) * 4.0 - 2.0;
        float d;
        if (h1(fi * 0.22 + 1500.0) > 0.8) {
            vec2 p = q - centre;
            pR(p, h1(fi));
            d = -fHexagonCircumcircle2(p, r);
        } else {
            d = r - length(q - centre);
        }
        if (h1(fi * 0.12 + 40.0) > 0.75) d = (r * 0.1 - abs(d)) * 2.0;
        vec4 c = h4(fi);
        vec3 colour = hsv2rgb(vec3(fract(cub(c.x * 0.8) + 0.1), c.y * c.z * 0.6, cub(c.w) / (0.5 + r * 80.0)));
        sum += saturate(d * (30.0 + 30.0 * h1(fi * PI - 2000.0))) * colour;
    }
    float haze = pow(v, 8.0);
    vec3 tint = vec3(0.0, 0.01, 0.05) * (0.5 - 0.5 * q.y) + vec3(0.02, 0.0, 0.01) * (0.5 - 0.5 * q.x);
    outColor0 = vec4(sum + tint, 1.0) + haze;
}
