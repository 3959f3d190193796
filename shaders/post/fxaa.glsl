#version 420
// Anti-aliasing of the overlaid image: finds the direction of a luma edge
// through the pixel, searches along it for both ends of the edge, and takes
// one bilinear sample shifted across the edge by the pixel's position on the
// span (or by the sub-pixel amount, whichever is larger). All four channels
// come along, so the distance in alpha survives.
uniform vec2 uResolution;
uniform sampler2D uImages[1];
layout(location = 0) out vec4 outColor0;

const float kEdgeThreshold = 0.166;     // of the local maximum luma
const float kEdgeThresholdMin = 0.0833; // absolute floor for dark areas
const float kSubpixAmount = 0.75;
const float kSearchStep[5] = float[](1.0, 1.5, 2.0, 4.0, 12.0);  // texels

float FxaaLuma(vec4 c)
{
    return dot(c.rgb, vec3(0.299, 0.587, 0.114));
}

float FxaaLumaAt(vec2 uv)
{
    return FxaaLuma(texture(uImages[0], uv));
}

float FxaaLumaOff(vec2 uv, vec2 texel, float x, float y)
{
    return FxaaLumaAt(uv + vec2(x, y) * texel);
}

void main()
{
    vec2 texel = 1.0 / uResolution;
    vec2 uv = gl_FragCoord.xy * texel;
    vec4 centre = texture(uImages[0], uv);
    float lumaM = FxaaLuma(centre);
    // Neighbours: "Pos" is +1 along the axis, "Neg" is -1.
    float lumaUp = FxaaLumaOff(uv, texel, 0.0, 1.0);
    float lumaDown = FxaaLumaOff(uv, texel, 0.0, -1.0);
    float lumaRight = FxaaLumaOff(uv, texel, 1.0, 0.0);
    float lumaLeft = FxaaLumaOff(uv, texel, -1.0, 0.0);
    float lumaMax = max(max(max(lumaUp, lumaDown), max(lumaRight, lumaLeft)), lumaM);
    float lumaMin = min(min(min(lumaUp, lumaDown), min(lumaRight, lumaLeft)), lumaM);
    float range = lumaMax - lumaMin;
    if (range < max(kEdgeThresholdMin, lumaMax * kEdgeThreshold))
    {
        outColor0 = centre;
        return;
    }

    float lumaUpLeft = FxaaLumaOff(uv, texel, -1.0, 1.0);
    float lumaUpRight = FxaaLumaOff(uv, texel, 1.0, 1.0);
    float lumaDownLeft = FxaaLumaOff(uv, texel, -1.0, -1.0);
    float lumaDownRight = FxaaLumaOff(uv, texel, 1.0, -1.0);

    // Second differences across rows (a horizontal edge) and across columns
    // (a vertical edge), the centre row or column counted twice.
    float edgeHorizontal = abs(lumaUpLeft - 2.0 * lumaLeft + lumaDownLeft)
                         + 2.0 * abs(lumaUp - 2.0 * lumaM + lumaDown)
                         + abs(lumaUpRight - 2.0 * lumaRight + lumaDownRight);
    float edgeVertical = abs(lumaUpLeft - 2.0 * lumaUp + lumaUpRight)
                       + 2.0 * abs(lumaLeft - 2.0 * lumaM + lumaRight)
                       + abs(lumaDownLeft - 2.0 * lumaDown + lumaDownRight);
    bool horizontalSpan = edgeHorizontal >= edgeVertical;

    // Sub-pixel aliasing: how far the centre differs from its 3x3 low-pass.
    float lowPass = (2.0 * (lumaUp + lumaDown + lumaLeft + lumaRight)
                     + lumaUpLeft + lumaUpRight + lumaDownLeft + lumaDownRight) / 12.0;
    float subpixC = clamp(abs(lowPass - lumaM) / range, 0.0, 1.0);
    float subpix = (-2.0 * subpixC + 3.0) * subpixC * subpixC;
    subpix = subpix * subpix * kSubpixAmount;

    // The two sides across the edge; the steeper one is where the edge lies.
    float lumaNeg = horizontalSpan ? lumaDown : lumaLeft;
    float lumaPos = horizontalSpan ? lumaUp : lumaRight;
    float stepAcross = horizontalSpan ? texel.y : texel.x;
    float gradientNeg = lumaNeg - lumaM;
    float gradientPos = lumaPos - lumaM;
    // Ties go to the positive side, keeping the step sign.
    bool negSide = abs(gradientNeg) > abs(gradientPos);
    float gradient = max(abs(gradientNeg), abs(gradientPos));
    float lumaSide = negSide ? lumaNeg : lumaPos;
    if (negSide)
        stepAcross = -stepAcross;
    float lumaEdgeAverage = 0.5 * (lumaSide + lumaM);
    float gradientScaled = gradient * 0.25;
    bool centreBelow = lumaM - lumaEdgeAverage < 0.0;

    // Search both ways along the edge, starting half a texel across it.
    vec2 edgeUv = uv;
    vec2 along = horizontalSpan ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    if (horizontalSpan)
        edgeUv.y += 0.5 * stepAcross;
    else
        edgeUv.x += 0.5 * stepAcross;
    vec2 uvNeg = edgeUv - along * kSearchStep[0];
    vec2 uvPos = edgeUv + along * kSearchStep[0];
    float endNeg = 0.0;
    float endPos = 0.0;
    bool doneNeg = false;
    bool donePos = false;
    for (int i = 1; i < 5; ++i)
    {
        if (!doneNeg)
        {
            endNeg = FxaaLumaAt(uvNeg) - lumaEdgeAverage;
            doneNeg = abs(endNeg) >= gradientScaled;
        }
        if (!donePos)
        {
            endPos = FxaaLumaAt(uvPos) - lumaEdgeAverage;
            donePos = abs(endPos) >= gradientScaled;
        }
        if (doneNeg && donePos)
            break;
        if (!doneNeg)
            uvNeg -= along * kSearchStep[i];
        if (!donePos)
            uvPos += along * kSearchStep[i];
    }

    // Distance to the nearer end; the shift applies only if the luma at that
    // end moves the other way from the centre (the edge really ends there).
    float distNeg = horizontalSpan ? uv.x - uvNeg.x : uv.y - uvNeg.y;
    float distPos = horizontalSpan ? uvPos.x - uv.x : uvPos.y - uv.y;
    bool nearerNeg = distNeg < distPos;
    float dist = min(distNeg, distPos);
    bool goodSpan = ((nearerNeg ? endNeg : endPos) < 0.0) != centreBelow;
    float pixelOffset = goodSpan ? 0.5 - dist / (distNeg + distPos) : 0.0;
    float offset = max(pixelOffset, subpix);
    if (horizontalSpan)
        uv.y += offset * stepAcross;
    else
        uv.x += offset * stepAcross;
    outColor0 = texture(uImages[0], uv);
}
