// Planet, stars and label (1024 x 1024): red and green hold the same planet
// lit from two sides, blue a star field, alpha a heavily wobbled label.

float DistToAlpha(float d)
{
    return clamp(1.0 - d / (3.0 / 4096.0), 0.0, 1.0);
}

// "B"
float PlanetLetter(vec2 p)
{
    uLineThickness = 0.07;
    GLYF_IN(0.25, -0.085, 0.2)
    W(1)
    GLYF_OUT
}

// "K2"
float PlanetCode(vec2 p)
{
    uLineThickness = 0.10;
    GLYF_IN(-0.305, -0.110, 0.080)
    W(10) W(27)
    GLYF_OUT
}

// Surface brightness at sphere point p; the finest term ramps from lo to hi
// up to `top` (the two lit channels differ only there).
float Surface(vec3 p, float lo, float hi, float top)
{
    float i = sqr(perlin(8.0 * p, 8, 2.0, 0.5) - clampedremap(perlin(5.0 * p, 8, 2.0, 0.5), 0.5, 0.57, 0.0, 0.2));
    i += clampedremap(perlin(50.0 * p, 8, 2.0, 0.5), 0.7, 0.88, 0.0, 0.4);
    return i + clampedremap(perlin(100.0 * p, 8, 2.0, 0.5), lo, hi, 0.0, top);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution - 0.5;
    const float R = 0.48;
    vec2 lit = vec2(0.0);
    if (length(uv) < R) {
        vec3 p = vec3(uv, -sqrt(R * R - dot(uv, uv)));
        vec3 n = normalize(p);
        lit.x = (0.015 + max(0.0, dot(normalize(vec3(-0.8, -0.3, 0.5)), n)) * 2.5) * Surface(p, 0.6, 1.0, 0.3);
        lit.y = (0.015 + max(0.0, dot(normalize(vec3(0.8, -0.3, 0.8)), n)) * 2.5) * Surface(p, 0.7, 0.8, 0.8);
    }
    float stars = clampedremap(perlin(200.0 * uv, 8, 2.0, 0.5), 0.88, 1.0, 0.0, 50.0);

    vec2 w = uv + 0.5;
    float g0 = max(0.0, snoise(180.0 * (w + vec2(0.2 * w.y, 0.5))) - 0.9) * 20.0;
    float g1 = max(0.0, snoise(180.0 * (w + vec2(0.5 * w.y, 0.2))) - 0.8) * 20.0;
    vec2 q = uv + vec2(g0, g1) * 0.055;
    float label = PlanetLetter(q);
    for (int i = 0; i < 3; ++i)
        label = min(label, length(q - vec2(0.15 + 0.05 * float(i), -0.385)) - 0.020);
    label = min(label, max(fBox2(q - vec2(-0.25, -0.15), vec2(0.13, 0.08)), -PlanetCode(q)));
    outColor0 = vec4(lit, stars, DistToAlpha(label));
}
