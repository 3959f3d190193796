// Letter-macro font and the drone logo sheet (1024 x 1024). Each letter macro
// folds its strokes into `dist` at `inPos` and moves inPos.x left by its
// advance; the caller declares dist, dA, inPos, lineStartX and t (half-width).
// Cells are 1 high: baseline y = 0, cap line y = 1; _BREAK/_STOP clip to it.

#define FONT_DIAG (t * 1.2)
// Distance to the line through a and b (unbounded); strokes are |this| - t.
#define FONT_LINE(a, b) abs(dot(inPos - (a), normalize(vec2((b).y - (a).y, (a).x - (b).x))))
#define FONT_BAR(y0, x0, x1) max(abs(inPos.y - (y0)) - t, abs(inPos.x - 0.5 * ((x0) + (x1))) - 0.5 * ((x1) - (x0)))
#define FONT_UPRIGHT(x0) (abs(inPos.x - (x0)) - t)
// Right half of a ring around c (x > c.x).
#define FONT_BOWL(c, r) max(abs(length(inPos - (c)) - (r)) - t, (c).x - inPos.x)

#define _FF dist = min(dist, min(FONT_UPRIGHT(0.0), min(FONT_BAR(1.0 - t, 0.0, 0.62), FONT_BAR(0.5, 0.0, 0.5))));
#define _OO dist = min(dist, abs(length(inPos - vec2(0.45, 0.5)) - 0.46) - t);
#define _PP dist = min(dist, min(FONT_UPRIGHT(0.0), min(min(FONT_BAR(1.0 - t, 0.0, 0.4), FONT_BAR(0.5, 0.0, 0.4)), \
                                                        FONT_BOWL(vec2(0.4, 0.73), 0.23))));
#define _VV dist = min(dist, max(min(FONT_LINE(vec2(0.0, 1.0), vec2(0.45, 0.0)), \
                                     FONT_LINE(vec2(0.9, 1.0), vec2(0.45, 0.0))) - FONT_DIAG, \
                                 abs(inPos.x - 0.45) - 0.45));

#define _A dist = min(dist, min(max(min(FONT_LINE(vec2(0.0, 0.0), vec2(0.45, 1.0)), \
                                        FONT_LINE(vec2(0.9, 0.0), vec2(0.45, 1.0))) - FONT_DIAG, \
                                    abs(inPos.x - 0.45) - 0.45), \
                                FONT_BAR(0.35, 0.16, 0.74))); inPos.x -= 1.2;
#define _B dist = min(dist, min(FONT_UPRIGHT(0.0), min(min(FONT_BAR(1.0 - t, 0.0, 0.45), FONT_BAR(0.5, 0.0, 0.45)), \
                                min(FONT_BAR(t, 0.0, 0.45), min(FONT_BOWL(vec2(0.45, 0.73), 0.23), \
                                                                FONT_BOWL(vec2(0.45, 0.27), 0.23)))))); inPos.x -= 0.96;
#define FONT_C_RING max(abs(length(inPos - vec2(0.45, 0.5)) - 0.46) - t, -max(0.45 - inPos.x, abs(inPos.y - 0.5) - 0.3))
#define _C dist = min(dist, FONT_C_RING); inPos.x -= 1.1;
#define _D dist = min(dist, min(FONT_UPRIGHT(0.0), min(min(FONT_BAR(1.0 - t, 0.0, 0.3), FONT_BAR(t, 0.0, 0.3)), \
                                                       FONT_BOWL(vec2(0.3, 0.5), 0.46)))); inPos.x -= 1.1;
#define _E _FF dist = min(dist, FONT_BAR(t, 0.0, 0.62)); inPos.x -= 0.9;
#define _F _FF inPos.x -= 0.9;
// The C ring, then its inner bar; the advance is the net of both.
#define _G dist = min(dist, min(FONT_C_RING, min(FONT_BAR(0.45, 0.5, 0.81), \
                                max(FONT_UPRIGHT(0.81), inPos.y - 0.45)))); inPos.x -= 1.01;
#define _H dist = min(dist, min(abs(abs(inPos.x - 0.4) - 0.4) - t, \
                                max(abs(inPos.y - 0.5) - t, abs(0.4 - inPos.x) - 0.4))); inPos.x -= 1.1;
#define _I dist = min(dist, abs(inPos.x) - t); inPos.x -= 0.4;
#define _K dist = min(dist, min(FONT_UPRIGHT(0.0), \
                                min(max(FONT_LINE(vec2(0.0, 0.35), vec2(0.7, 1.0)) - FONT_DIAG, -inPos.x), \
                                    max(FONT_LINE(vec2(0.22, 0.56), vec2(0.75, 0.0)) - FONT_DIAG, inPos.y - 0.56)))); \
           inPos.x -= 1.1;
#define _L dist = min(dist, min(abs(inPos.x) - t, max(abs(inPos.y - t) - t, abs(0.35 - inPos.x) - 0.35))); inPos.x -= 1.0;
#define _M dist = min(dist, min(min(FONT_UPRIGHT(0.0), FONT_UPRIGHT(0.9)), \
                                max(min(FONT_LINE(vec2(0.0, 1.0), vec2(0.45, 0.3)), \
                                        FONT_LINE(vec2(0.9, 1.0), vec2(0.45, 0.3))) - FONT_DIAG, \
                                    max(0.3 - inPos.y, abs(inPos.x - 0.45) - 0.45)))); inPos.x -= 1.3;
#define _N dist = min(dist, min(min(FONT_UPRIGHT(0.0), FONT_UPRIGHT(0.8)), \
                                max(FONT_LINE(vec2(0.0, 1.0), vec2(0.8, 0.0)) - FONT_DIAG, \
                                    abs(inPos.x - 0.4) - 0.4))); inPos.x -= 1.2;
#define _O dist = min(dist, abs(length(inPos - vec2(0.45, 0.5)) - 0.46) - t); inPos.x -= 1.2;
#define _P _PP inPos.x -= 1.0;
#define _Q _OO dist = min(dist, max(FONT_LINE(vec2(0.55, 0.3), vec2(0.95, -0.05)) - FONT_DIAG, \
                                    abs(inPos.x - 0.75) - 0.25)); inPos.x -= 1.3;
// R is drawn 0.1 into its cell and its leg ends at 0.62, so a round letter
// before it (the O of the logo) keeps a clear gap to its upright.
#define _R inPos.x -= 0.1; \
           _PP dist = min(dist, max(FONT_LINE(vec2(0.3, 0.5), vec2(0.62, 0.0)) - FONT_DIAG, inPos.y - 0.5)); \
           inPos.x -= 0.9;
// Distance to an ellipse of x radius r and y radius r / 1.9 around the origin
// (first order: the squashed length over its gradient, so strokes keep t).
float FontEllipse(vec2 q, float r)
{
    float k = length(vec2(q.x, q.y * 1.9));
    float g = length(vec2(q.x, q.y * 3.61)) / max(k, 1e-4);
    return abs(k - r) / g;
}

// Two squashed ellipse arcs; the upper one is the lower one moved by
// (0.1, 0.45) and narrowed, each open towards the other's far side.
#define FONT_S_ARC(c, r, keep) max(FontEllipse(inPos - (c), (r)) - t, \
                                   -max((keep).x * (inPos.x - (c).x), (keep).y * (inPos.y - (c).y)))
#define _S dist = min(dist, min(FONT_S_ARC(vec2(0.45, 0.27), 0.44, vec2(1.0, -1.0)), \
                                FONT_S_ARC(vec2(0.55, 0.72), 0.38, vec2(-1.0, 1.0)))); inPos.x -= 1.1;
#define _T dist = min(dist, min(FONT_BAR(1.0 - t, 0.0, 0.9), FONT_UPRIGHT(0.45))); inPos.x -= 1.2;
#define _U dist = min(dist, min(max(abs(abs(inPos.x - 0.4) - 0.4) - t, 0.44 - inPos.y), \
                                max(abs(length(inPos - vec2(0.4, 0.44)) - 0.4) - t, inPos.y - 0.44))); inPos.x -= 1.2;
#define _V _VV inPos.x -= 1.3;
#define _W _VV inPos.x -= 0.56; _VV inPos.x -= 1.25;
#define _X dist = min(dist, max(min(FONT_LINE(vec2(0.0, 0.0), vec2(0.9, 1.0)), \
                                    FONT_LINE(vec2(0.0, 1.0), vec2(0.9, 0.0))) - FONT_DIAG, \
                                abs(inPos.x - 0.45) - 0.45)); inPos.x -= 1.2;
#define _Y dist = min(dist, min(max(min(FONT_LINE(vec2(0.0, 1.0), vec2(0.45, 0.5)), \
                                        FONT_LINE(vec2(0.9, 1.0), vec2(0.45, 0.5))) - FONT_DIAG, 0.5 - inPos.y), \
                                max(FONT_UPRIGHT(0.45), inPos.y - 0.5))); inPos.x -= 1.2;
#define _Z dist = min(dist, min(min(FONT_BAR(1.0 - t, 0.0, 0.85), FONT_BAR(t, 0.0, 0.85)), \
                                max(FONT_LINE(vec2(0.0, t), vec2(0.85, 1.0 - t)) - FONT_DIAG, \
                                    abs(inPos.x - 0.425) - 0.425))); inPos.x -= 1.2;
#define _3 dist = min(dist, min(min(FONT_BAR(1.0 - t, 0.0, 0.35), min(FONT_BAR(0.5, 0.1, 0.35), FONT_BAR(t, 0.0, 0.35))), \
                                min(FONT_BOWL(vec2(0.35, 0.73), 0.23), FONT_BOWL(vec2(0.35, 0.27), 0.23)))); \
           inPos.x -= 0.96;
#define _SPC_ inPos.x -= 1.0;

// Folds the line into dA: strokes clipped to the cell height, then thickened.
#define _STOP(thickness) \
    dA = min(dA, max(dist, abs(inPos.y - 0.5) - 0.5) - (thickness)); \
    inPos.x = lineStartX; \
    dist = 9999.0;
#define _BREAK(thickness) _STOP(thickness) inPos.y += 1.5;

float LogoCoverage(float d)
{
    return clamp(1.0 - d / (3.0 / 4096.0), 0.0, 1.0);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    // Paint wobble: sparse noise peaks push the edges of the letters around.
    float g0 = max(0.0, snoise(80.0 * (uv + vec2(0.2 * uv.y, 0.5))) - 0.9) * 20.0;
    float g1 = max(0.0, snoise(80.0 * (uv + vec2(0.5 * uv.y, 0.2))) - 0.8) * 20.0;
    uv += vec2(g0, g1) * 0.01;

    float t = 0.04;
    float dist = 9999.0;

    // Line A, the big name: "ORBIT 3".
    float dA = 9999.0;
    vec2 inPos = uv * 8.0 + vec2(-0.5, -2.5);
    float lineStartX = inPos.x;
    _O _R _B _I _T _SPC_ _3
    _BREAK(0.06)
    float lineA = dA * 0.07;

    // Line B, the small caption: "PERIMETER UNIT".
    dA = 9999.0;
    inPos = uv * 27.0 + vec2(-13.0, -5.8);
    lineStartX = inPos.x;
    _P _E _R _I _M _E _T _E _R _SPC_ _U _N _I _T
    _BREAK(0.05)
    float lineB = dA * 0.07;

    float band = abs(uv.y - 0.376) <= 0.1 ? 1.0 : 0.0;
    outColor0 = vec4(vec3(LogoCoverage(lineA)), max(band, LogoCoverage(lineB)));
}
