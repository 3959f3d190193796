// Ring emblem and plaque (2048 x 2048, two outputs). Output 0: orange and black
// rings on white, alpha = wear rising outwards and in the hub. Output 1: a
// white plaque with black title box, text lines and a dashed bar.

float DistToAlpha(float d)
{
    return clamp(1.0 - d / (3.0 / 4096.0), 0.0, 1.0);
}

float SolidRing(vec2 uv, float radius, float halfWidth)
{
    return DistanceToCutRing(uv, radius, halfWidth, 1.0, -100.0, 0.0);
}

// "GATE4"
float PlaqueTitle(vec2 p)
{
    uLineThickness = 0.10;
    GLYF_IN(-0.30, 0.055, 0.107)
    W(6) W(0) W(19) W(4) W(29)
    GLYF_OUT
}

// "MAINTENANCE ONLY"
float PlaqueNotice(vec2 p)
{
    uLineThickness = 0.11;
    GLYF_IN(-0.035, -0.13, 0.020)
    W(12) W(0) W(8) W(13) W(19) W(4) W(13) W(0) W(13) W(2) W(4) X W(14) W(13) W(11) W(24)
    GLYF_OUT
}

// "ACCESS LEVEL 4 REQUIRED"
float PlaqueRule(vec2 p)
{
    uLineThickness = 0.08;
    GLYF_IN(-0.235, -0.16, 0.020)
    W(0) W(2) W(2) W(4) W(18) W(18) X W(11) W(4) W(21) W(4) W(11) X W(29) X W(17) W(4) W(16) W(20) W(8) W(17) W(4) W(3)
    GLYF_OUT
}

float BlackRings(vec2 uv)
{
    float d = DistanceToCutRing(uv, 0.25, 0.002, 10.0, 0.1, 0.0);
    d = min(d, DistanceToCutRing(uv, 0.315, 0.006, 100.0, 0.7, 0.0));
    d = min(d, DistanceToCutRing(uv, 0.45, 0.002, 50.0, 0.2, 0.0));
    d = min(d, max(abs(uv.y) - 0.005, length(uv) - 0.17));
    return min(d, length(uv) - 0.03);
}

float Wear(vec2 uv, float black)
{
    float r = length(uv);
    if (r > 0.17) {
        float n = mix(0.6, -0.18, clamp(pow(clampedremap(r, 0.20, 0.35, 0.0, 1.0), 0.3) -
                                            clampedremap(black, 0.0, 0.005, 0.1, 0.0), 0.0, 1.0));
        return clampedremap(abs(perlin(40.0 * uv, 8, 2.0, 0.5) - 0.8), n, n + 0.10, 1.0, 0.0);
    }
    float k = clampedremap(r, 0.17, 0.15, 0.15, -0.30);
    return clampedremap(abs(perlin(60.0 * uv, 6, 2.0, 0.5) - k), 0.2, 0.42, 1.0, 0.0) +
           clampedremap(r, 0.025, 0.030, 0.2, 0.0) * perlin(160.0 * uv, 6, 2.0, 0.5);
}

vec4 Plaque(vec2 uv)
{
    float black = max(fBox2(uv, vec2(0.4, 0.1)), -PlaqueTitle(uv));
    black = min(black, min(PlaqueNotice(uv), PlaqueRule(uv)));
    float bar = fBox2(uv - vec2(0.0, -0.27), vec2(0.4, 0.03));
    black = min(black, max(bar, -DistanceToCutLine(uv, -0.27, 0.015, 20.0, 0.9, 0.025)));
    return vec4(mix(vec3(1.0), vec3(0.0), DistToAlpha(black)),
                DistToAlpha(fBox2(uv - vec2(0.0, -0.10), vec2(0.43, 0.23))));
}

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    float g0 = max(0.0, snoise(180.0 * (uv + vec2(0.2 * uv.y, 0.5))) - 0.9) * 20.0;
    float g1 = max(0.0, snoise(180.0 * (uv + vec2(0.5 * uv.y, 0.2))) - 0.8) * 20.0;
    uv += vec2(g0, g1) * 0.002;
    uv -= 0.5;

    float inner = max(SolidRing(uv, 0.12, 0.040), -DistanceToCutRing(uv, 0.12, 0.030, 20.0, 0.65, 0.0));
    inner = max(inner, -DistanceToCutRing(uv, 0.12, 0.030, 20.0, 0.90, 0.1));
    float orange = min(SolidRing(uv, 0.30, 0.030), min(inner, DistanceToCutRing(uv, 0.045, 0.020, 10.0, 0.92, 0.0)));
    vec3 colour = mix(vec3(1.0), vec3(1.0, 0.3, 0.0), DistToAlpha(orange));
    float black = BlackRings(uv);
    colour = mix(colour, vec3(0.0), DistToAlpha(black));
    outColor0 = vec4(colour, Wear(uv, black));
    outColor1 = Plaque(uv);
}
