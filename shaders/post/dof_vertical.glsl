// Depth of field, first pass: the blur along the vertical; distance kept.
void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    float z = texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0).a;
    outColor0 = vec4(DofBlur(uv, z, vec2(0.0, 1.0)), z);
}
