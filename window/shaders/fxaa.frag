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
    vec3 m = texture(uPicture, vUv).rgb;
    vec3 nw = textureOffset(uPicture, vUv, ivec2(-1, 1)).rgb;
    vec3 ne = textureOffset(uPicture, vUv, ivec2(1, 1)).rgb;
    vec3 sw = textureOffset(uPicture, vUv, ivec2(-1, -1)).rgb;
    vec3 se = textureOffset(uPicture, vUv, ivec2(1, -1)).rgb;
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
    vec3 a = 0.5 * (texture(uPicture, vUv - dir * (1.0 / 6.0)).rgb +
                    texture(uPicture, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uPicture, vUv - dir * 0.5).rgb +
                               texture(uPicture, vUv + dir * 0.5).rgb);
    float lb = Luma(b);
    fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
