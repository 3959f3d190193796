// Depth edges: black outlines where the parametric depth (alpha of the
// normal-and-depth image, uImages[1]) changes across the diagonal neighbours;
// the outlines fade out between 40 and 50 % of FAR. Alpha (distance) is kept.
float EdgeDepth(ivec2 p)
{
    return texelFetch(uImages[1], clamp(p, ivec2(0), ivec2(uResolution) - 1), 0).a;
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    float lowerLeft = EdgeDepth(p + ivec2(-1, -1));
    float upperLeft = EdgeDepth(p + ivec2(-1, 1));
    float upperRight = EdgeDepth(p + ivec2(1, 1));
    float lowerRight = EdgeDepth(p + ivec2(1, -1));
    float edgeDx = lowerLeft + upperLeft - upperRight - lowerRight;
    float edgeDy = lowerLeft + lowerRight - upperRight - upperLeft;
    float edge = sqr(saturate((abs(edgeDx) + abs(edgeDy)) * 20.0));
    float edgeOpacity = clampedremap(EdgeDepth(p), 0.4, 0.5, 1.0, 0.0);
    vec4 colour = texelFetch(uImages[0], p, 0);
    outColor0 = vec4(mix(colour.rgb, vec3(0.0), saturate(edge) * edgeOpacity), colour.a);
}
