// Map interface sheet (4096 x 4096): a glowing noise map around a marker, a
// grid with striped cells, and mirrored header and footer panels (the screen
// shows the sheet flipped). Alpha holds the end credits, read unflipped.

float DistToAlpha(float d)
{
    return clamp(1.0 - d / (0.5 / 4096.0), 0.0, 1.0);
}

// "NAV"
float HeaderTag(vec2 p)
{
    uLineThickness = 0.07;
    GLYF_IN(-0.082, 0.025, 0.025)
    W(13) W(0) W(21)
    GLYF_OUT
}

// "SEC" thin, "42" bold.
float HeaderSector(vec2 p)
{
    uLineThickness = 0.02;
    GLYF_IN(0.024, 0.025, 0.025)
    W(18) W(4) W(2)
    uLineThickness = 0.04;
    W(29) W(27)
    GLYF_OUT
}

// "GRID", relative to the footer box centre.
float FooterTag(vec2 p)
{
    uLineThickness = 0.12;
    GLYF_IN(-0.021, 0.0045, 0.010)
    W(6) W(17) W(8) W(3)
    GLYF_OUT
}

// "ACTIVE", relative to the footer box centre.
float FooterState(vec2 p)
{
    uLineThickness = 0.02;
    GLYF_IN(0.050, 0.0045, 0.010)
    W(0) W(2) W(19) W(8) W(21) W(4)
    GLYF_OUT
}

// "A NIGHTLOOM PRODUCTION": the product's name (a test checks it).
float CreditsHeading(vec2 p)
{
    uLineThickness = 0.08;
    GLYF_IN(0.082, 0.425, 0.02)
    W(0) X W(13) W(8) W(6) W(7) W(19) W(11) W(14) W(14) W(12) X W(15) W(17) W(14) W(3) W(20) W(2) W(19) W(8) W(14) W(13)
    GLYF_OUT
}

// "OF" thin, "LIGHT" bold.
float CreditsSubtitle(vec2 p)
{
    uLineThickness = 0.04;
    GLYF_IN(0.082, 0.395, 0.012)
    W(14) W(5)
    X
    uLineThickness = 0.09;
    W(11) W(8) W(6) W(7) W(19)
    GLYF_OUT
}

// "MATH"
float CreditsVisuals(vec2 p)
{
    uLineThickness = 0.08;
    GLYF_IN(0.082, 0.288, 0.015)
    W(12) W(0) W(19) W(7)
    GLYF_OUT
}

// "SIGNAL"
float CreditsMusic(vec2 p)
{
    uLineThickness = 0.08;
    GLYF_IN(0.082, 0.209, 0.015)
    W(18) W(8) W(6) W(13) W(0) W(11)
    GLYF_OUT
}

// "VISUALS", four empty lines, "MUSIC": the captions above the two lines.
float CreditsCaptions(vec2 p)
{
    uLineThickness = 0.07;
    GLYF_IN(0.080, 0.305, 0.010)
    W(21) W(8) W(18) W(20) W(0) W(11) W(18)
    Z Z Z Z Z
    W(12) W(20) W(18) W(8) W(2)
    GLYF_OUT
}

vec3 MapGlow(vec2 uv)
{
    vec2 m = uv - vec2(0.4, 0.725);
    float d = length(m) - 0.04;
    float a = atan(m.y, m.x) / PI;
    float g = 0.0;
    if (d > 0.04) {
        g = max(0.0, 1.0 - pow(3.7 * d, 0.1));
        g += g * clampedremap(perlin(vec2(a, 2.0 * d) * 100.0, 4, 2.0, 0.5), 0.7, 1.0, 0.0, 4.0);
        g += g * g * clampedremap(perlin(vec2(a, 0.1 * d) * 50.0, 4, 2.0, 0.5), 0.6, 1.0, 0.0, 20.0);
        g += clampedremap(perlin(vec2(0.05 * a, d) * 50.0, 4, 2.0, 0.5), 0.7, 1.0, 0.0, 1.0);
    }
    vec3 rgb = RGB(80, 235, 235) * g;
    float rings = DistToAlpha(d) + 2.0 * DistToAlpha(abs(d) - 0.0005) + 2.0 * DistToAlpha(abs(d - 0.04) - 0.0003);
    return rgb + RGB(164, 164, 164) * rings;
}

vec3 Grid(vec2 uv, vec3 rgb)
{
    vec2 cell = floor(uv / 0.05);
    float show = mix(sqr(h1(cell)), 1.0, min(1.0, (8.0 - length(cell - vec2(10.0))) * 0.5));
    if (show < 0.2) {
        float s = clampedremap(sin((uv.x + uv.y) * 300.0), -0.40, -0.20, 0.0, 1.0);
        rgb = rgb * (1.0 - 0.5 * s) + RGB(255, 76, 0) * 0.3 * s;
    }
    float hair = 0.25 / 4096.0;
    vec2 fine = abs(mod(uv + 0.0125, 0.025) - 0.0125);
    vec2 coarse = mod(uv + 0.05, 0.1) - 0.05;
    float white = 0.5 * DistToAlpha(vmin(fine) - hair) + 1.3 * DistToAlpha(vmin(abs(coarse)) - hair);
    float circle = max(abs(length(coarse) - 0.008) - hair, 0.003 - vmin(abs(coarse)));
    white += 0.5 * DistToAlpha(circle) + 0.5 * DistToAlpha(length(fine) - 0.0005);
    return rgb + vec3(white);
}

// Both panels: the box area cleared to black, at p relative to the centre.
vec3 ClearPanel(vec2 p, vec3 rgb)
{
    return mix(rgb, vec3(0.0), DistToAlpha(fBox2(p, vec2(0.1995, 0.0495))));
}

vec3 Header(vec2 p, vec3 rgb)
{
    rgb = ClearPanel(p, rgb);
    vec2 c = p - vec2(-0.15, 0.0);
    rgb += vec3(DistToAlpha(length(c) - 0.005));
    float jitter = 0.010 * (h1(floor(p.x * 200.0)) - 0.5);
    rgb += vec3(0.5 * DistToAlpha(abs(length(c + vec2(0.0, jitter)) - 0.02) - 0.002));
    rgb = mix(rgb, RGB(255, 76, 0), DistToAlpha(HeaderTag(p)));
    rgb = mix(rgb, vec3(1.0), DistToAlpha(HeaderSector(p)));
    float x = p.x - 0.04;
    float cell = floor(x / 0.002);
    float bars = min(DistanceToCutLine(vec2(x, p.y), -0.019, 0.005, 50.0, mix(0.3, 0.9, h1(cell)), 0.0),
                     DistanceToCutLine(vec2(x, p.y), -0.019, 0.005, 150.0, mix(0.7, 0.9, h1(cell)), 0.0));
    return mix(rgb, vec3(1.0), DistToAlpha(max(bars, abs(x) - 0.136)));
}

vec3 Footer(vec2 p, vec3 rgb)
{
    rgb = ClearPanel(p, rgb);
    vec3 lightGrey = RGB(164, 164, 164);
    vec2 b = p - vec2(-0.16, 0.03);
    rgb = mix(rgb, lightGrey, DistToAlpha(max(fBox2(b, vec2(0.032, 0.010)), -FooterTag(b))));
    rgb = mix(rgb, lightGrey, DistToAlpha(max(abs(b.y + 0.014) - 0.25 / 4096.0, abs(b.x) - 0.032)));
    return mix(rgb, lightGrey, DistToAlpha(FooterState(b)));
}

float Credits(vec2 uv)
{
    float d = min(CreditsHeading(uv), CreditsSubtitle(uv));
    d = min(d, min(CreditsVisuals(uv), CreditsMusic(uv)));
    return DistToAlpha(min(d, CreditsCaptions(uv)));
}

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    vec3 rgb = MapGlow(uv);
    rgb = Grid(uv, rgb);
    rgb = Header((uv - vec2(0.7, 0.95)) * vec2(-1.0, 1.0), rgb);
    rgb = Footer((uv - vec2(0.2, 0.55)) * vec2(-1.0, 1.0), rgb);
    outColor0 = vec4(rgb, Credits(uv));
}
