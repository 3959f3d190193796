// Map screen scene, materials: the screen (40) shows the map interface sheet
// (uImages[10]) with a cyan wave read-out, the travelling orange marker with
// its pulsing dashed ring, and a faint ghost of the interface that shimmers
// along diagonal bands. q is the screen point; q * 0.25 + 0.5 is sheet uv.

uniform float uMapMarkerProgress = 0.0;  // 0: marker at x = 1.2, 1: at x = 0

#define MAP_CYAN RGB(80, 235, 235)

// Coverage of a distance, soft over 3 texels of a 1024-wide image.
float MapCoverage(float d)
{
    return clamp(1.0 - d / (3.0 / 1024.0), 0.0, 1.0);
}

// Width of one pixel's footprint on the screen, in sheet units; 0 (a single
// lookup) unless GetMaterial sets it for the hit being shaded.
float gMapFootprint = 0.0;

// The interface sheet averaged over the pixel's footprint. The sheet has no
// smaller levels and a pixel spans several of its texels, so a single lookup
// lets its hairlines and hatching crawl as the camera drifts; four taps on a
// rotated grid keep them steady. Beyond the sheet's left and right edges
// (where the wide early shots reach) it continues mirrored, so the picture
// shows more hatching there rather than a second copy of the header.
vec3 MapSheet(vec2 s)
{
    const vec2 kTaps[4] = vec2[](vec2(0.125, 0.375), vec2(0.375, -0.125), vec2(-0.125, -0.375), vec2(-0.375, 0.125));
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec2 tap = s + kTaps[i] * gMapFootprint;
        tap.x = 1.0 - abs(mod(tap.x, 2.0) - 1.0);
        sum += texture(uImages[10], tap).rgb;
    }
    return sum * 0.25;
}

// Pixel footprint on the screen plane at a hit: the pixel's angle times the
// distance, widened as the ray leans away from the screen's normal.
float MapFootprint(Hit hit)
{
    float pixelAngle = (uFrustum[2].y - uFrustum[0].y) / uResolution.y;
    return 0.25 * pixelAngle * hit.totalDistance / max(abs(hit.ray.direction.z), 0.25);
}

vec2 MapMarkerPosition()
{
    return vec2(mix(1.2, 0.0, uMapMarkerProgress), 0.9);
}

// The interface sheet at q (replacing colour) and the wave read-out: two
// sines drifting at slightly different speeds bound a band whose edges glow
// cyan and whose wide parts fill orange.
void BlendUI(inout vec3 colour, vec2 q)
{
    vec2 s = q * 0.25 + 0.5;
    colour = MapSheet(s);
    vec2 w = s - vec2(0.20, 0.535);
    float a = 0.015 * sin(20.0 * w.x - uBeats);
    float b = 0.010 * sin(35.0 * w.x - 0.99 * uBeats);
    float d = max(abs(w.y - (a + b) * 0.5) - abs(b - a) * 0.5, abs(w.x) - 0.19);
    colour += MAP_CYAN * clamp(1.0 - 4.0 * d / (3.0 / 1024.0), 0.0, 1.0);
    colour += RGB(255, 36, 0) * clampedremap(d, -0.02, 0.0, 1.0, 0.0);
}

// The marker: a dot with a dashed ring that grows over each 4-beat saw period
// while it fades; the whole marker is brightest just before the saw wraps.
// The ring turns faster as the marker advances.
void BlendMarker(inout vec3 colour, vec2 q)
{
    float s = mod(uBeats * 0.25, 1.0);
    vec2 r = q - MapMarkerPosition();
    float d = length(r) - 0.05;
    float d2 = DistanceToCutRing(r, 0.07 + 0.07 * s, 0.002, 10.0, 0.5, (uBeats - 264.0) * (0.2 + 0.8 * uMapMarkerProgress));
    float a = (MapCoverage(d) + MapCoverage(d2) * (1.0 - s)) * (0.2 + 0.8 * s) * clampedremap(d, 0.0, -0.08, 1.0, 6.0);
    colour += RGB(255, 64, 0) * 4.0 * a;
}

// Ghost of the interface, seen 0.03 units behind the glass along the ray:
// diagonal bands shifted in opposite directions (most near the marker) and a
// tear line rolling up the screen.
vec3 MapGhost(vec2 q, vec3 rayDirection, vec3 colour)
{
    vec2 g = q - 0.03 * rayDirection.xy;
    float i = clampedremap(length(g - MapMarkerPosition()), 0.0, 0.50, 1.0, 0.0);
    g += (0.003 + 0.043 * i) * sign(sin(25.0 * (g.x + g.y))) * vec2(1.0, -1.0);
    g += 0.03 * snoise(500.0 * g.y + 4.0 * uBeats) * clampedremap(sin(g.y + 0.2 * uBeats + 0.5), 0.95, 1.0, 0.0, 1.0);
    BlendUI(colour, g);
    return colour;
}

Material GetMaterial(Hit hit)
{
    Material result = Material(vec3(1.0), 0.0, 0.0, 0.2, 0.0, 0.0, 0.0, vec3(0.0));
    if (int(hit.materialId.w) == 40) {
        vec2 q = hit.materialId.xy;
        gMapFootprint = MapFootprint(hit);
        result.albedo = vec3(0.0);
        BlendUI(result.albedo, q);
        BlendMarker(result.albedo, q);
        result.albedo += 0.2 * MapGhost(q, hit.ray.direction, result.albedo);
    }
    return result;
}
