// Plain copy: the overlay of the scenes that draw none; the image passes
// unchanged, distance in alpha included.
void main()
{
    outColor0 = texelFetch(uImages[0], ivec2(gl_FragCoord.xy), 0);
}
