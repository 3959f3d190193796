// Glyph font: a vector font of straight strokes between 12 grid points, and
// the macros that text functions are written with. A text function takes its
// sample point as `vec2 p` and returns a distance in the caller's units:
//   float Label(vec2 p) { uLineThickness = 0.1; GLYF_IN(x, y, s) W(0) X W(1) Z W(2) GLYF_OUT }
// (x, y) is the top centre of the first glyph, s the glyph height. The three
// globals below are plain variables: a text function sets what it needs first.

float uLineThickness = 0.07;  // half-width of strokes, in glyph heights
float uCharSpacing = 1.4;     // advance per glyph, in glyph heights
float uLineHeight = 1.6;      // line feed, in glyph heights

// y = 0 is the top and -1 the bottom of a glyph; the waist row sits at -0.65.
// Point 11 repeats the top-left corner: code 23 lifts the pen to it.
const vec2 GLYPHVERTICES[12] = vec2[12](
    vec2(-0.5, 0.0), vec2(0.0, 0.0), vec2(0.5, 0.0),
    vec2(-0.5, -0.65), vec2(-0.32, -0.65), vec2(0.0, -0.65), vec2(0.32, -0.65), vec2(0.5, -0.65),
    vec2(-0.5, -1.0), vec2(0.0, -1.0), vec2(0.5, -1.0),
    vec2(-0.5, 0.0));

// Seven codes per glyph, the pen starting at the top centre. Code 0: nothing;
// odd code c: stroke to point (c - 1) / 2; 23: lift the pen to the top left.
// Stroke codes by point:  1 TL   3 TC   5 TR
//                         7 ML   9 ML'  11 MC  13 MR'  15 MR   (waist row)
//                        17 BL  19 BC  21 BR
// Glyph numbers: A..Z are 0..25, digits 1..9 are 26..34, and the digit 0 is
// written with the letter O (glyph 14). No stroke ever has zero length.
const int GLYPHINDICES[245] = int[245](
    17, 9, 13, 21, 3, 0, 0,     //  0 A
    1, 17, 21, 15, 7, 13, 3,    //  1 B, a straight back and a narrower top bowl
    5, 1, 17, 21, 0, 0, 0,      //  2 C
    1, 17, 19, 15, 3, 0, 0,     //  3 D, a pentagon: both right corners cut
    5, 1, 7, 13, 7, 17, 21,     //  4 E
    5, 1, 7, 13, 7, 17, 0,      //  5 F
    5, 1, 17, 21, 15, 11, 0,    //  6 G
    23, 17, 7, 15, 5, 21, 0,    //  7 H
    23, 5, 3, 19, 17, 21, 0,    //  8 I
    5, 21, 17, 7, 0, 0, 0,      //  9 J
    23, 17, 7, 5, 7, 21, 0,     // 10 K
    23, 17, 21, 0, 0, 0, 0,     // 11 L
    23, 17, 1, 11, 5, 21, 0,    // 12 M
    23, 17, 1, 21, 5, 0, 0,     // 13 N
    1, 17, 21, 5, 3, 0, 0,      // 14 O and 0
    1, 17, 7, 13, 3, 0, 0,      // 15 P
    5, 21, 9, 21, 17, 1, 3,     // 16 Q, its tail reaching far into the bowl
    1, 5, 15, 7, 21, 23, 17,    // 17 R, a full-width bowl (a triangle reads as A), the leg from the waist's left end
    5, 3, 7, 15, 19, 17, 0,     // 18 S, both ends slanted: no corner where 5 has its stem
    1, 5, 3, 19, 0, 0, 0,       // 19 T
    23, 17, 21, 5, 0, 0, 0,     // 20 U
    23, 19, 5, 0, 0, 0, 0,      // 21 V
    23, 17, 11, 21, 5, 0, 0,    // 22 W
    23, 11, 21, 11, 5, 11, 17,  // 23 X
    23, 11, 5, 11, 19, 0, 0,    // 24 Y
    23, 5, 17, 21, 0, 0, 0,     // 25 Z
    9, 3, 19, 17, 21, 0, 0,     // 26 1
    23, 5, 15, 7, 17, 21, 0,    // 27 2, a waist bar and a short foot stem where Z runs diagonal
    23, 5, 15, 9, 15, 21, 17,   // 28 3
    7, 15, 5, 21, 0, 0, 0,      // 29 4, an open diagonal top
    5, 1, 7, 11, 21, 17, 0,     // 30 5, a straight stem and a diagonal bowl
    7, 17, 21, 15, 7, 0, 0,     // 31 6
    23, 5, 19, 0, 0, 0, 0,      // 32 7
    9, 21, 17, 13, 3, 0, 0,     // 33 8, crossed below the waist: no straight side as B has
    5, 1, 7, 15, 5, 15, 19);    // 34 9

// xy of distanceAndOffset is minus the pen position, z the running distance.
void MinLineTo(inout vec3 distanceAndOffset, vec2 p, int code)
{
    if (code == 0) return;
    vec2 point = GLYPHVERTICES[(code - 1) / 2];
    vec2 q = p + distanceAndOffset.xy;      // sample relative to the pen
    vec2 e = point + distanceAndOffset.xy;  // stroke vector
    distanceAndOffset.xy = -point;
    if (code == 23) return;
    float d = min(length(q), length(e - q));
    if (abs(dot(q, e) / dot(e, e) - 0.5) < 0.5)
        d = min(d, abs(dot(-q, vec2(e.y, -e.x))) / length(e));
    distanceAndOffset.z = min(distanceAndOffset.z, d - uLineThickness);
}

#define GLYF_IN(inX, inY, inSize) \
    p = (p - vec2(inX, inY)) / (inSize); \
    vec3 glyfAccum = vec3(0.0, 0.0, 9999.0); \
    float glyfLineStart = p.x; \
    float glyfScale = (inSize);
#define L(i, v) MinLineTo(glyfAccum, p, GLYPHINDICES[(i) * 7 + (v)]);
#define X p.x -= uCharSpacing; glyfAccum.xy = vec2(0.0);
#define W(n) L(n, 0) L(n, 1) L(n, 2) L(n, 3) L(n, 4) L(n, 5) L(n, 6) X
#define Z X p.x = glyfLineStart; p.y += uLineHeight; glyfLineStart = p.x;
#define GLYF_OUT return glyfAccum.z * glyfScale;
