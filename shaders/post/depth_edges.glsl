// placeholder
void main()
{
    outColor0 = vec4(0.652, 0.180, 0.900, 1.0);
    outColor1 = vec4(0.652, 0.180, 0.900, 1.0);
    outColor2 = vec4(0.652, 0.180, 0.900, 1.0);
}
