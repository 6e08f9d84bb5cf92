// A picture over the whole viewport: four corners from the vertex number.
// At uDepth (-1: the nearest) when laid under a view drawn after it.
uniform float uDepth;
out vec2 vUv;
void main() {
    vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(vUv * 2.0 - 1.0, uDepth, 1.0);
}
