// In front of every shader but the version line: the weather's fog, thicker
// with distance, the same in the world and on the lines and particles.
uniform vec3 uFogColor;
uniform float uFogDensity;
vec3 Fog(vec3 col, float eyeDist) {
    float f = uFogDensity * eyeDist;
    return mix(col, uFogColor, 1.0 - exp(-f * f));
}
