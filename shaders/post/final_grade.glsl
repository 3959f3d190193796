// Final grade into the window: column glitch at low luminance, chromatic
// shift towards the edges, film grain, saturation and luminance, the end
// credits from the map sheet's alpha (uImages[1]) and the letterbox.
uniform float uSaturation = 1.0;
uniform float uLuminance = 1.0;
uniform float uFilmGrain = 0.0;
uniform float uLetterBoxBend = 0.0;
uniform float uLetterBox = 0.0;

void main()
{
    // Column glitch: blocks of 50 columns shift by up to 24 pixels each way
    // as uLuminance falls from 0.6 to 0.
    float glitch = smoothstep(0.0, 1.0, clampedremap(uLuminance, 0.6, 0.0, 0.0, 1.0));
    float x = gl_FragCoord.x + 48.0 * pow(glitch, 1.1) * (h1(floor(gl_FragCoord.x * 0.02)) - 0.5);
    x = clamp(x, 0.0, uResolution.x - 1.0);
    vec3 rgb = texelFetch(uImages[0], ivec2(int(x), int(gl_FragCoord.y)), 0).rgb;

    // Chromatic shift: red and blue sampled slightly towards the centre.
    vec2 d = vec2(x, gl_FragCoord.y) / uResolution - 0.5;
    float amount = 0.003 * pow(length(d) / 0.707, 1.1);
    rgb.rb = texture(uImages[0], 0.5 + d * (1.0 - 2.0 * amount)).rb;

    rgb *= saturate(1.0 - (h3(gl_FragCoord.xy + uSeconds) * 0.01 - 0.005) * uFilmGrain);
    rgb = hsv2rgb(rgb2hsv(rgb) * vec3(1.0, uSaturation, uLuminance));

    // Credits fade in over beats 424..428, the lower part 4 beats later,
    // shrinking from 110 % and settling from a horizontal jitter.
    if (uBeats >= 416.0)
    {
        float t = uBeats - (gl_FragCoord.y / uResolution.x < 0.35 ? 4.0 : 0.0);
        float a = smoothstep(0.0, 1.0, clampedremap(t, 424.0, 428.0, 0.0, 1.0));
        vec2 creditUv = gl_FragCoord.xy / uResolution.x;
        creditUv *= clampedremap(a, 0.0, 1.0, 1.1, 1.0);
        creditUv.x += (1.0 - a) * 0.02 * h1(floor(creditUv.y * 150.0 + uBeats * 0.1));
        creditUv = clamp(creditUv, 0.0, 1.0);
        float k = texture(uImages[1], creditUv).a;
        rgb = mix(rgb, vec3(1.0), k * a);
    }

    // Letterbox: bars grow from top and bottom with uLetterBox, bent towards
    // the sides by uLetterBoxBend; the edge is one pixel row soft.
    vec2 uv = gl_FragCoord.xy / uResolution;
    float s = abs(2.0 * uv.y - 1.0) + sqr(abs(2.0 * uv.x - 1.0)) * uLetterBoxBend - 1.0 + uLetterBox;
    float edge = 1.0 / uResolution.y;
    float open = clamp((s - edge) / (0.0 - edge), 0.0, 1.0);
    rgb *= open * open * (3.0 - 2.0 * open);

    outColor0 = vec4(rgb, 1.0);
}
