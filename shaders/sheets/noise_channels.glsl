// placeholder
void main()
{
    outColor0 = vec4(0.900, 0.180, 0.811, 1.0);
    outColor1 = vec4(0.900, 0.180, 0.811, 1.0);
    outColor2 = vec4(0.900, 0.180, 0.811, 1.0);
}
