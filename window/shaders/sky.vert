// The sky's quad at the far end of the depth range, with the world direction
// of each corner's ray, so the fragments need only normalise it.
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(corner, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(corner, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
