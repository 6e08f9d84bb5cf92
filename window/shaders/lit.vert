// One instance per drawn copy: its transform, tint, size in metres (for
// markings laid out in metres) and its kind. A software rasteriser fetches
// every input for every vertex and sets up every output for every triangle,
// so both are few and packed: the normal's matrix is worked out here from
// the transform, the kind's three small numbers travel in one, the tint is
// folded into the colour and the light's view is left to the pixels, which
// share out over the rasteriser's threads.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iSizeKind;  // xyz size, w surface + 2 * layer + 32 * glow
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
    // The transform's cofactors: its inverse transposed, times a scale (and
    // a sign) that the pixels' normalising and facing take away again.
    mat3 m = mat3(iModel);
    vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    vColor = aColor * iColor;
    vLocal = vec4(aPos.x * iSizeKind.x, aPos.z * iSizeKind.z, iSizeKind.x * 0.5, aNormal.y);
    int kind = int(iSizeKind.w + 0.5);
    vKind = vec3(float(kind & 1), float((kind >> 1) & 15), float(kind >> 5));
    gl_Position = uViewProj * w;
}
