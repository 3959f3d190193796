// Defines of the desert wall scene pass list: ray-march limits in world units, step
// counts, ambient occlusion and the reflection sample grid. Also read by the
// list's small post programs (REFL_FACTOR, FAR).
#define NEAR 0.001
#define FAR 100.0
#define STEPS 200
#define REFL_NEAR 1.0
#define REFL_FAR 40.0
#define REFL_STEPS 80
#define AO_RADIUS 3.0
#define AO_WEIGHT 1.0
#define REFL_FACTOR 4
