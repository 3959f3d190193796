// Hull stripe sheet (1024 x 1024): grey, orange and black bands with a comb
// and glyph labels on white; alpha is a wear mask along the black line.

float DistToAlpha(float d)
{
    return clamp(1.0 - d / (3.0 / 4096.0), 0.0, 1.0);
}

// "7"
float BigLabel(vec2 p)
{
    uLineThickness = 0.10;
    GLYF_IN(0.15, 0.89, 0.06)
    W(32)
    GLYF_OUT
}

// "D3"
float SmallLabel(vec2 p)
{
    uLineThickness = 0.08;
    GLYF_IN(0.21, 0.89, 0.02)
    W(3) W(28)
    GLYF_OUT
}

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    float g0 = max(0.0, snoise(180.0 * (uv + vec2(0.2 * uv.y, 0.5))) - 0.9) * 20.0;
    float g1 = max(0.0, snoise(180.0 * (uv + vec2(0.5 * uv.y, 0.2))) - 0.8) * 20.0;
    uv += vec2(g0, g1) * 0.002;

    vec3 grey = RGB(140, 140, 140);
    vec3 orange = RGB(255, 76, 0);
    vec3 colour = vec3(1.0);
    colour = mix(colour, grey, clampedremap(abs(uv.y - 0.928), 0.02, 0.025, 1.0, 0.0));
    colour = mix(colour, orange, clampedremap(abs(uv.y - 0.8), 0.008, 0.010, 1.0, 0.0));
    colour = mix(colour, vec3(0.0), clampedremap(abs(uv.y - 0.945), 0.006, 0.007, 1.0, 0.0));
    float x = uv.x;
    pModMirror1(x, 0.010);
    float comb = max(abs(uv.y - 0.975) - 0.017, abs(x - 0.005) - 0.005);
    colour = mix(colour, vec3(0.0), DistToAlpha(comb));
    colour = mix(colour, vec3(0.0), DistToAlpha(min(BigLabel(uv), SmallLabel(uv))));

    float wear = clampedremap(abs(perlin(uv.yx, vec2(1.0), 8, 2.0, 0.5) - 0.6), 0.0, 0.01, 1.0, 0.0) *
                 clampedremap(abs(perlin(uv, vec2(1.0), 8, 2.0, 0.5) - 0.6), 0.0, 0.03, 1.0, 0.0) * 1.2;
    wear += clampedremap(abs(uv.y - 0.945), 0.0, 0.040, 1.0, 0.0) *
            pow(clampedremap(perlin(uv, vec2(64.0), 8, 2.0, 0.5), 0.0, 1.0, 0.0, 1.5), 4.0);
    outColor0 = vec4(colour, clamp(wear, 0.0, 1.0));
}
