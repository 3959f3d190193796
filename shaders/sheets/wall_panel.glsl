// Panel-line sheet (512 x 512): alpha holds two families of panel seams, blue
// a band along a second, larger seam pattern; red and green stay 0.

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    float g0 = max(0.0, snoise(180.0 * (uv + vec2(0.2 * uv.y, 0.5))) - 0.9) * 20.0;
    float g1 = max(0.0, snoise(180.0 * (uv + vec2(0.5 * uv.y, 0.2))) - 0.8) * 20.0;
    uv += vec2(g0, g1) * 0.002;
    vec2 k = ManhattanVoronoi(uv);
    float seams = pow(clamp(1.0 - abs(0.167 - k.x) / 0.012, 0.0, 1.0), 5.0) +
                  pow(clamp(1.0 - abs(0.067 - k.x) / 0.012, 0.0, 1.0), 5.0);
    vec2 wide = ManhattanVoronoi(uv.yx * 0.5);
    float blue = clampedremap(abs(0.087 - wide.x), 0.027, 0.03, 1.0, 0.0);
    outColor0 = vec4(0.0, 0.0, blue, seams);
}
