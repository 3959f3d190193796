// Reflection blur: one direction of a separable 7-tap blur whose step is
// scaled per pixel by the reflection's blur factor (alpha), which is blurred
// along with the colour. Run horizontally and vertically at sizes 2 and 3.
uniform vec2 uDirection;  // (1, 0) or (0, 1)
uniform float uBlurSize;  // tap spacing in pixels per unit of blur factor

void main()
{
    const float blurCurve[7] = float[](0.0205, 0.0855, 0.232, 0.324, 0.232, 0.0855, 0.0205);
    vec2 uv = gl_FragCoord.xy / uResolution;
    float blurRadius = texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0).a;
    vec2 blurStep = uDirection / uResolution * uBlurSize * blurRadius;
    vec4 blurSum = vec4(0.0);
    for (int i = 0; i < 7; ++i)
        blurSum += texture(uImages[0], uv + float(i - 3) * blurStep) * blurCurve[i];
    outColor0 = blurSum;
}
