// The sky, drawn after the opaque world where nothing covers it: its colour, a little lighter low down, and the
// sun's or the moon's disc where the light comes from.
in vec3 vRay;
uniform vec3 uSky;
uniform vec3 uToLight;   // towards the sun or moon
uniform vec3 uDiscColor;
uniform float uDiscSize; // cosine of the disc's angular radius
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float c = dot(dir, uToLight);
    float disc = smoothstep(uDiscSize - 0.00025, uDiscSize + 0.00025, c);
    float halo = pow(max(c, 0.0), 64.0) * 0.25;
    // The horizon matches the fog, which is the sky's own colour.
    vec3 col = uSky + (uDiscColor - uSky) * max(disc, halo) * step(0.0, uToLight.y);
    fragColor = vec4(col, 1.0);
}
