// Hull band sheet (4096 x 4096, two outputs): grey borders, seams, an orange
// glow stripe, black detail lines, combs and a title block on white. Output 0
// alpha is wear; output 1 is a darker variant whose alpha is a seam bump.

float DistToAlpha(float d)
{
    return clamp(1.0 - d / (1.0 / 4096.0), 0.0, 1.0);
}

float SolidLine(vec2 uv, float y, float halfWidth)
{
    return DistanceToCutLine(uv, y, halfWidth, 1.0, -100.0, 0.0);
}

// Teeth of half the period along x, in a band of the given half-height.
float Comb(vec2 uv, float y, float halfHeight, float period)
{
    float x = uv.x;
    pModMirror1(x, period);
    return max(abs(uv.y - y) - halfHeight, abs(x - 0.5 * period) - 0.5 * period);
}

// "K47": the last glyph's right edge meets the box's edge, so it ends in
// corners (a 7) rather than an upright the box would clip.
float Title(vec2 p)
{
    uLineThickness = 0.07;
    GLYF_IN(0.345, 0.08, 0.03)
    W(10) W(29) W(32)
    GLYF_OUT
}

// "PRESSURE HULL ZONE 14": eighteen glyphs in the gap in the hairline at
// y = 0.9885 (x 0.5 to 0.65). Glyphs advance 1.3 and words 0.7 more, so the
// words stand apart and the last glyph still ends by x = 0.645.
float FinePrint(vec2 p)
{
    uLineThickness = 0.10;
    uCharSpacing = 1.3;
    GLYF_IN(0.521, 0.991, 0.005)
    W(15) W(17) W(4) W(18) W(18) W(20) W(17) W(4) p.x -= 0.7;
    W(7) W(20) W(11) W(11) p.x -= 0.7;
    W(25) W(14) W(13) W(4) p.x -= 0.7;
    W(26) W(29)
    uCharSpacing = 1.4;  // the other texts use the default advance
    GLYF_OUT
}

// "TYPE"
float FinePrintType(vec2 p)
{
    uLineThickness = 0.10;
    GLYF_IN(0.521, 0.983, 0.005)
    W(19) W(24) W(15) W(4)
    GLYF_OUT
}

// "VALVE 3", called with mirrored coordinates (x * 0.7, -y).
float MirroredLabel(vec2 p)
{
    uLineThickness = 0.10;
    GLYF_IN(0.505, -0.261, 0.010)
    W(21) W(0) W(11) W(21) W(4) X W(28)
    GLYF_OUT
}

// Black detail lines: y, half-width, cuts, duty (duty -100: solid).
const vec4 kDetailLines[12] = vec4[12](
    vec4(0.720, 0.0020, 1.0, -100.0), vec4(0.725, 0.0003, 1.0, -100.0), vec4(0.734, 0.0070, 110.0, 0.7),
    vec4(0.743, 0.0003, 1.0, -100.0), vec4(0.745, 0.0005, 1.0, -100.0), vec4(0.747, 0.0010, 1.0, -100.0),
    vec4(0.780, 0.0008, 1.0, -100.0), vec4(0.783, 0.0002, 80.0, 0.4), vec4(0.280, 0.0020, 1.0, -100.0),
    vec4(0.233, 0.0008, 1.0, -100.0), vec4(0.222, 0.0003, 20.0, 0.2), vec4(0.218, 0.0003, 50.0, 0.3));

vec3 BandColours(vec2 uv)
{
    vec3 grey = RGB(140, 140, 140);
    vec3 orange = RGB(255, 76, 0);
    vec3 colour = vec3(1.0);
    float border = min(SolidLine(uv, 1.0, 0.040), SolidLine(uv, 0.0, 0.040));
    border = max(border, -DistanceToCutLine(uv, 0.970, 0.005, 100.0, 0.7, 0.0));
    border = min(border, min(DistanceToCutLine(uv.yx, 0.2, 0.002, 20.0, 0.3, 0.0), SolidLine(uv.yx, 0.17, 0.020)));
    colour = mix(colour, grey, DistToAlpha(border));
    vec2 k = ManhattanVoronoi(uv);
    colour = mix(colour, grey, clampedremap(abs(0.08 - k.x), 0.006, 0.007, 1.0, 0.0));
    float stripe = DistToAlpha(SolidLine(uv, 0.8, 0.006));
    colour = mix(colour, orange, stripe * 0.8) + orange * stripe * 0.5;

    float black = min(SolidLine(uv, 0.900, 0.0005), Comb(uv, 0.883, 0.004, 0.010));
    black = min(black, min(SolidLine(uv, 0.100, 0.0005), Comb(uv, 0.105, 0.004, 0.020)));
    // Title block.
    black = min(black, max(fBox2(uv - vec2(0.38, 0.065), vec2(0.065, 0.028)), -Title(uv)));
    for (int i = 0; i < 3; ++i)
        black = min(black, length(uv - vec2(0.400 + 0.020 * float(i), 0.025)) - 0.004);
    black = min(black, max(SolidLine(uv, 0.9885, 0.0005), 0.075 - abs(uv.x - 0.575)));
    float slanted = DistanceToCutLine(vec2(uv.x + uv.y, uv.y), 0.065, 0.028, 100.0, 0.7, 0.0);
    black = min(black, max(slanted, 0.070 - abs(uv.x - 0.38)));
    black = min(black, min(FinePrint(uv), FinePrintType(uv)));
    for (int i = 0; i < 12; ++i) {
        vec4 l = kDetailLines[i];
        black = min(black, DistanceToCutLine(uv, l.x, l.y, l.z, l.w, 0.0));
    }
    float labelBand = DistanceToCutLine(uv, 0.266, 0.0090, 1.0, 0.050, -0.18);
    black = min(black, max(labelBand, -MirroredLabel(uv * vec2(0.7, -1.0))));
    return mix(colour, vec3(0.0), DistToAlpha(black));
}

float Wear(vec2 uv)
{
    float P = perlin(uv.yx, vec2(3.0), 7, 2.0, 0.5);
    float s = clampedremap(sin(P * 70.0), -0.97, -0.10, 0.0, 1.0) *
              max(clampedremap(abs(P - 0.60), 0.001, 0.008, 1.0, 0.0),
                  clampedremap(abs(perlin(uv, vec2(3.0), 8, 2.0, 0.4) - 0.78), 0.006, 0.009, 1.0, 0.0));
    s = mix(clampedremap(perlin(uv, vec2(200.0), 8, 2.0, 0.5), 0.0, 1.0, 2.0 * s, 0.0), 1.0, s);
    float j = 0.02 * perlin(uv.x, 10.0, 8, 2.0, 0.6);
    s += clampedremap(abs(uv.y - 0.5), 0.470 + j, 0.477 + j, 0.0, 1.0);
    return clamp(s * 0.15, 0.0, 1.0);
}

float Bump(vec2 uv)
{
    vec2 b = vec2(uv.x - 0.2 + 0.03 * sign(uv.y - 0.5), abs(0.5 - uv.y)) * 10.0;
    vec2 k0 = ManhattanVoronoi((b + vec2(-0.86, 0.18)) * 0.5);
    vec2 k1 = ManhattanVoronoi((b.yx + vec2(0.56, 0.38)) * 0.5);
    return max(clamp(1.0 - abs(0.125 - k0.x) / 0.002, 0.0, 1.0), clamp(1.0 - abs(0.065 - k1.x) / 0.002, 0.0, 1.0));
}

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    float g0 = max(0.0, snoise(180.0 * (uv + vec2(0.2 * uv.y, 0.5))) - 0.9) * 20.0;
    float g1 = max(0.0, snoise(180.0 * (uv + vec2(0.5 * uv.y, 0.2))) - 0.8) * 20.0;
    uv += vec2(g0, g1) * 0.0002;

    vec3 colour = BandColours(uv);
    outColor0 = vec4(colour, Wear(uv));

    float edge = abs(uv.y - 0.5);
    float skewed = DistanceToCutLine(vec2(uv.x + 0.6 * edge, edge), 0.40, 0.070, 50.0, 0.3, 0.0);
    vec3 dark = mix(colour, vec3(0.0), DistToAlpha(skewed));
    dark = mix(dark, vec3(1.0), DistToAlpha(abs(edge - 0.50) - 0.010));
    outColor1 = vec4(dark, Bump(uv));
}
