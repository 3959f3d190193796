// Circular emblem (2048 x 2048): orange and black cut rings on white, crossed
// by a black label bar; alpha holds panel seams for the floor it lies on.

float DistToAlpha(float d)
{
    return clamp(1.0 - d / (3.0 / 4096.0), 0.0, 1.0);
}

// "FIELD SURVEY UNIT"
float BarLabel(vec2 p)
{
    uLineThickness = 0.08;
    GLYF_IN(-0.2, 0.38, 0.022)
    W(5) W(8) W(4) W(11) W(3) X W(18) W(20) W(17) W(21) W(4) W(24) X W(20) W(13) W(8) W(19)
    GLYF_OUT
}

void main()
{
    vec2 plain = gl_FragCoord.xy / uResolution;
    vec2 uv = plain;
    float g0 = max(0.0, snoise(180.0 * (uv + vec2(0.2 * uv.y, 0.5))) - 0.9) * 20.0;
    float g1 = max(0.0, snoise(180.0 * (uv + vec2(0.5 * uv.y, 0.2))) - 0.8) * 20.0;
    uv += vec2(g0, g1) * 0.004;
    uv -= 0.5;

    vec3 colour = vec3(1.0);
    float orange = min(DistanceToCutRing(uv, 0.22, 0.030, 1.0, -100.0, 0.0),
                       DistanceToCutRing(uv, 0.37, 0.053, 6.0, 0.99, 0.0));
    colour = mix(colour, RGB(255, 76, 0), DistToAlpha(orange));
    float black = min(DistanceToCutRing(uv, 0.30, 0.001, 24.0, 0.3, 0.0),
                      min(DistanceToCutRing(uv, 0.29, 0.003, 12.0, 0.0, 0.0),
                          DistanceToCutRing(uv, 0.45, 0.007, 400.0, 0.5, 0.0)));
    colour = mix(colour, vec3(0.0), DistToAlpha(black));

    // The bar runs along the rotated x axis: a white gap, then the bar in it.
    vec2 r = vec2(uv.y, -uv.x);
    colour = mix(colour, vec3(1.0), DistToAlpha(fBox2(r - vec2(0.0, 0.37), vec2(0.34, 0.06))));
    float bar = max(fBox2(r - vec2(0.0, 0.37), vec2(0.34, 0.05)), -BarLabel(r));
    colour = mix(colour, vec3(0.0), DistToAlpha(bar));

    vec2 k = ManhattanVoronoi((plain + vec2(-0.36, 0.18)) * 0.5);
    float seam = clamp(1.0 - abs(0.125 - k.x) / 0.001, 0.0, 1.0);
    outColor0 = vec4(colour, seam);
}
