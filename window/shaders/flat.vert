layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec4 vColor;
void main() {
    vColor = vec4(Fog(aColor.rgb, length(aPos - uEye)), aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
#ifdef GL_ES
    gl_PointSize = 3.0;  // the desktop's glPointSize
#endif
}
