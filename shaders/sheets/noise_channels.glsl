// Noise sheet (4096 x 4096): four noise channels. Red, green and alpha tile
// over the sheet; blue is drawn in pixels and does not tile.

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    // Red: tiling fractal noise whose input is bent by a second one.
    float r = perlin(abs(uv - 0.5) + perlin(uv, 7.0, 16, 2.0, 0.5), 10.0, 16, 2.0, 0.4);
    float g = perlin(uv, 32.0, 16, 2.0, 0.5);
    float b = perlin(gl_FragCoord.xy * 0.125, 4, 2.0, 0.9);
    float a = billows(vec3(uv, 100.0), 64.0, 3, 2.0, 0.9);
    outColor0 = vec4(r, g, b, a);
}
