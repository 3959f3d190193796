// placeholder
void main()
{
    outColor0 = vec4(0.900, 0.569, 0.180, 1.0);
    outColor1 = vec4(0.900, 0.569, 0.180, 1.0);
    outColor2 = vec4(0.900, 0.569, 0.180, 1.0);
}
