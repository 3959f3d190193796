// Map screen scene, bump: the screen is flat glass, so no relief anywhere and
// the normal stays (0, 0, 1).

float Bump(vec3 offset, Hit hit)
{
    return 0.0;
}
