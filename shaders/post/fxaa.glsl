// placeholder
#version 420
layout(location = 0) out vec4 outColor0;
void main()
{
    outColor0 = vec4(0.900, 0.232, 0.180, 1.0);
}
