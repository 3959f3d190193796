// Depth of field, second pass: blurs along the two directions 30 degrees
// above the horizontal, combined by component-wise minimum, which with the
// vertical pass gives hexagonal bokeh; distance kept.
void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    float z = texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0).a;
    vec3 right = DofBlur(uv, z, normalize(vec2(1.0, 0.577350269189626)));
    vec3 left = DofBlur(uv, z, normalize(vec2(-1.0, 0.577350269189626)));
    outColor0 = vec4(min(right, left), z);
}
