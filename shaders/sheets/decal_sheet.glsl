// Sign panel and scratch vector (2048 x 2048, two outputs). Output 0: a beige
// sign with orange bands, an outlined box, labels and hatching; alpha holds
// panel seams. Output 1: four tiling noise channels that scenes read as wear.

float DistToAlpha(float d)
{
    return clamp(1.0 - d / (3.0 / 4096.0), 0.0, 1.0);
}

// "TERMINAL": eight glyphs and no space, so the last one stays clear of the
// box outline at x = -0.074.
float SignLabel(vec2 p)
{
    uLineThickness = 0.10;
    GLYF_IN(-0.33, -0.03, 0.022)
    W(19) W(4) W(17) W(12) W(8) W(13) W(0) W(11)
    GLYF_OUT
}

// "B12"
float BayNumber(vec2 p)
{
    uLineThickness = 0.10;
    GLYF_IN(-0.308, -0.08, 0.061)
    W(1) W(26) W(27)
    GLYF_OUT
}

vec4 ScratchVector(vec2 u)
{
    float coarse = perlin(u, vec2(40.0), 8, 2.0, 0.5);
    float x = clampedremap(coarse, 0.6, 1.0, 1.0, 0.0) -
              clampedremap(perlin(u.yx, vec2(80.0), 8, 2.0, 0.5), 0.5, 0.9, 1.0, 0.0) *
                  cub(clampedremap(u.y, 0.16, 0.10, 0.0, 1.0));
    return vec4(clamp(x, 0.0, 1.0), coarse, perlin(u, vec2(10.0), 1, 2.0, 0.5), perlin(u, vec2(20.0), 8, 2.0, 0.5));
}

void main()
{
    vec2 plain = gl_FragCoord.xy / uResolution;
    vec2 uv = plain;
    float g0 = max(0.0, snoise(180.0 * (uv + vec2(0.2 * uv.y, 0.5))) - 0.9) * 20.0;
    float g1 = max(0.0, snoise(180.0 * (uv + vec2(0.5 * uv.y, 0.2))) - 0.8) * 20.0;
    uv += vec2(g0, g1) * 0.002;
    outColor1 = ScratchVector(uv);
    uv -= 0.5;

    vec3 colour = RGB(226, 206, 176);
    float orange = min(DistanceToCutLine(uv, 0.27, 0.180, 1.0, -100.0, 0.0),
                       min(DistanceToCutLine(uv, 0.07, 0.005, 1.0, -100.0, 0.0),
                           DistanceToCutLine(uv, 0.05, 0.002, 20.0, 0.2, 0.0)));
    colour = mix(colour, RGB(255, 76, 0), DistToAlpha(orange));

    float black = abs(fBox2(uv - vec2(-0.224, -0.16), vec2(0.15, 0.16))) - 0.003;
    black = min(black, min(SignLabel(uv), BayNumber(uv)));
    float hatch = abs(uv.y + 0.24) + uv.x + 90.12;
    pModSingle1(hatch, 0.10);
    black = min(black, max(abs(hatch) - 0.001, fBox2(uv - vec2(-0.224, -0.235), vec2(0.13, 0.065))));
    colour = mix(colour, vec3(0.0), DistToAlpha(black));

    vec2 k = ManhattanVoronoi((plain + vec2(-0.36, 0.18)) * 0.5);
    outColor0 = vec4(colour, clamp(1.0 - abs(0.095 - k.x) / 0.002, 0.0, 1.0));
}
