// Compiled once per kind of view: SHADOW 0/1 and LAMPS, the number of lamps,
// are defined in front. Code left out costs nothing per pixel; a branch on a
// uniform would still be paid for by a software rasteriser, which runs both
// ways of it.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;  // the vertex's colour times the copy's tint
in vec4 vLocal;  // see lit.vert
flat in vec3 vKind;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uTime;
uniform float uNight;  // 1 when the lamps and windows are lit
uniform sampler2DArray uSurfaces;
uniform float uSurfaceScale[SURFACE_LAYERS];
#if SHADOW
uniform mat4 uLightVP;
uniform sampler2DShadow uShadow;
#endif
#if LAMPS > 0
uniform vec3 uLightPos[LAMPS];
uniform vec3 uLightDir[LAMPS];
uniform vec3 uLightColor[LAMPS];
uniform vec2 uLightRangeSpot[LAMPS];
#endif
out vec4 fragColor;

float Shadow(float ndl) {
#if SHADOW
    vec4 light = uLightVP * vec4(vWorld, 1.0);
    vec3 p = light.xyz / light.w * 0.5 + 0.5;
    float bias = max(0.0025 * (1.0 - ndl), 0.0006);
    // One linear lookup compares the four nearest texels and blends them.
    float s = texture(uShadow, vec3(p.xy, p.z - bias));
    // Outside the map (and past its far end) nothing is shadowed.
    vec3 inside = step(vec3(0.0), p) * step(p, vec3(1.0));
    return mix(1.0, s, inside.x * inside.y * inside.z);
#else
    return 1.0;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float eyeDist = length(toEye);
    if (dot(n, toEye) < 0.0) n = -n;
    // The surface's pattern laid on the world: from above on what faces up,
    // from the side on walls. One lookup whichever way a face looks.
    int surface = int(vKind.x + 0.5);
    int layer = int(vKind.y + 0.5);
    float glowKind = vKind.z;
    // A façade's roof is plain concrete, not windows.
    if (layer == FACADE_LAYER && abs(n.y) > 0.7) layer = CONCRETE_LAYER;
    vec2 uv = abs(n.y) > 0.7 ? vWorld.xz : (abs(n.x) > abs(n.z) ? vWorld.zy : vWorld.xy);
    uv *= uSurfaceScale[layer];
    if (layer == WATER_LAYER) uv += vec2(uTime * 0.031, uTime * 0.017);
    vec4 pattern = texture(uSurfaces, vec3(uv, float(layer)));
    vec3 base = min(vColor.rgb, vec3(1.0)) * pattern.rgb * 1.25;
    if (surface == 1 && vLocal.w > 0.5) {
        // Lane markings painted in metres: a dashed centre line and the edges.
        float halfWidth = vLocal.z;
        float x = vLocal.x;
        bool centre = abs(x) < 0.1 && fract(vLocal.y / 9.0) < 0.5;
        bool edge = abs(abs(x) - (halfWidth - 0.4)) < 0.1;
        if (centre || edge) base = vec3(0.92, 0.92, 0.86);
    }
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 light = uAmbient + uSunColor * ndl * Shadow(ndl);
#if LAMPS > 0
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uLightPos[i] - vWorld;
        float dist = length(d);
        vec3 dir = d / max(dist, 1e-4);
        float att = clamp(1.0 - dist / uLightRangeSpot[i].x, 0.0, 1.0);
        att *= att;
        if (uLightRangeSpot[i].y > 0.0)
            att *= smoothstep(uLightRangeSpot[i].y, uLightRangeSpot[i].y + 0.08, dot(-dir, uLightDir[i]));
        light += uLightColor[i] * att * max(dot(n, dir), 0.25);
    }
#endif
    // A lit lamp glows whatever light falls on it; a night glow only after dark.
    float nightGlow = step(1.5, glowKind) * uNight;
    float glow = max(step(0.5, glowKind) * step(glowKind, 1.5), nightGlow);
    light = mix(light, vec3(1.0), glow);
    // A lit room or lamp after dark is warm light, whatever its glass by day.
    base = mix(base, vec3(1.0, 0.80, 0.50), nightGlow * 0.8);
    vec3 col = base * light;
    // A façade's windows: lit from inside after dark.
    if (int(vKind.y + 0.5) == FACADE_LAYER) col += pattern.a * uNight * vec3(1.0, 0.78, 0.45) * 0.9;
    col = Fog(col, eyeDist);
    fragColor = vec4(col, vColor.a);
}
