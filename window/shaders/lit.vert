// One instance per drawn copy: its transform, normal matrix, tint, size in
// metres (for markings laid out in metres) and its surface. Every output
// costs a software rasteriser work per triangle, so they are few and packed:
// the tint is folded into the colour, and the light's view is left to the
// pixels, which share out over the rasteriser's threads.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iSizeSurface;  // xyz size, w surface
layout(location = 12) in vec2 iTexture;      // layer, glow
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
// Across and along in metres, half the width, and 1 on a face that looks up.
out vec4 vLocal;
flat out vec3 vKind;  // surface, layer, glow
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = iNormalMat * aNormal;
    vColor = aColor * iColor;
    vLocal = vec4(aPos.x * iSizeSurface.x, aPos.z * iSizeSurface.z, iSizeSurface.x * 0.5, aNormal.y);
    vKind = vec3(iSizeSurface.w, iTexture.x, iTexture.y);
    gl_Position = uViewProj * w;
}
