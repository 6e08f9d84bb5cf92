// One instance per drawn copy: its transform, normal matrix, tint, size in
// metres (for markings laid out in metres) and its surface.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iSizeSurface;  // xyz size, w surface
layout(location = 12) in vec2 iTexture;      // layer, glow
uniform mat4 uViewProj;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
out vec3 vLocal;
out float vTop;
flat out vec4 vTint;
flat out vec3 vSize;
flat out int vSurface;
flat out int vLayer;
flat out float vGlow;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = iNormalMat * aNormal;
    vColor = aColor;
    vLight = uLightVP * w;
    vLocal = aPos * iSizeSurface.xyz;
    vTop = aNormal.y;
    vTint = iColor;
    vSize = iSizeSurface.xyz;
    vSurface = int(iSizeSurface.w + 0.5);
    vLayer = int(iTexture.x + 0.5);
    vGlow = iTexture.y;
    gl_Position = uViewProj * w;
}
