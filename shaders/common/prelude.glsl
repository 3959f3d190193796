// placeholder
#version 420
layout(location = 0) out vec4 outColor0;
layout(location = 1) out vec4 outColor1;
layout(location = 2) out vec4 outColor2;
uniform vec2 uResolution;
uniform float uSeconds;
uniform float uBeats;
uniform sampler2D uImages[14];
uniform mat4 uV;
uniform mat4 uFrustum;
