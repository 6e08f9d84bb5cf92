// The sky behind everything: its colour, a little lighter low down, and the
// sun's or the moon's disc where the light comes from.
in vec2 vUv;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uToLight;   // towards the sun or moon
uniform vec3 uDiscColor;
uniform float uDiscSize; // cosine of the disc's angular radius
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float c = dot(dir, uToLight);
    float disc = smoothstep(uDiscSize - 0.00025, uDiscSize + 0.00025, c);
    float halo = pow(max(c, 0.0), 64.0) * 0.25;
    // The horizon matches the fog, which is the sky's own colour.
    vec3 col = uSky + (uDiscColor - uSky) * max(disc, halo) * step(0.0, uToLight.y);
    fragColor = vec4(col, 1.0);
}
