// Reflection combine: the scene colour (distance kept in alpha) plus the
// blurred reflection's colour.
void main()
{
    vec4 sceneColour = texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0);
    vec3 reflection = texture(uImages[1], gl_FragCoord.xy / uResolution).rgb;
    outColor0 = vec4(sceneColour.rgb + reflection, sceneColour.a);
}
