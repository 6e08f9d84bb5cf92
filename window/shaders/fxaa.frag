// Edges smoothed in one pass over the finished picture: where the brightness
// changes sharply, blend along the edge rather than across it. On a software
// rasteriser this costs a handful of lookups a pixel; multisampling would
// shade every sample.
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;  // 1 / size
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    // The pixel and its corners read as they are, without filtering.
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec3 m = texelFetch(uPicture, at, 0).rgb;
    vec3 nw = texelFetchOffset(uPicture, at, 0, ivec2(-1, 1)).rgb;
    vec3 ne = texelFetchOffset(uPicture, at, 0, ivec2(1, 1)).rgb;
    vec3 sw = texelFetchOffset(uPicture, at, 0, ivec2(-1, -1)).rgb;
    vec3 se = texelFetchOffset(uPicture, at, 0, ivec2(1, -1)).rgb;
    float lm = Luma(m), lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    // Flat areas keep their pixels as they are.
    if (hi - lo < max(0.0312, hi * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    // Two filtered lookups along the edge, a third of a step either side.
    vec3 a = 0.5 * (texture(uPicture, vUv - dir * (1.0 / 6.0)).rgb +
                    texture(uPicture, vUv + dir * (1.0 / 6.0)).rgb);
    fragColor = vec4(a, 1.0);
}
