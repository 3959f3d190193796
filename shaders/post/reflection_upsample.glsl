// Reflection upsample: the scene traced reflections only on pixels whose
// coordinates are both multiples of REFL_FACTOR; every pixel blends the four
// traced pixels around it, fetched exactly, with the last cell reused at the
// right and top edges.
void main()
{
#ifdef REFL_FACTOR
    ivec2 reflCell = ivec2(gl_FragCoord.xy) / REFL_FACTOR;
    ivec2 reflLimit = (ivec2(uResolution) - 1) / REFL_FACTOR;
    // 0.125, 0.375, 0.625 or 0.875 per axis for a factor of 4.
    vec2 reflWeight = fract(gl_FragCoord.xy / float(REFL_FACTOR));
    vec4 c00 = texelFetch(uImages[0], min(reflLimit, reflCell) * REFL_FACTOR, 0);
    vec4 c10 = texelFetch(uImages[0], min(reflLimit, reflCell + ivec2(1, 0)) * REFL_FACTOR, 0);
    vec4 c01 = texelFetch(uImages[0], min(reflLimit, reflCell + ivec2(0, 1)) * REFL_FACTOR, 0);
    vec4 c11 = texelFetch(uImages[0], min(reflLimit, reflCell + ivec2(1, 1)) * REFL_FACTOR, 0);
    outColor0 = mix(mix(c00, c10, reflWeight.x), mix(c01, c11, reflWeight.x), reflWeight.y);
#else
    outColor0 = vec4(0.0);
#endif
}
