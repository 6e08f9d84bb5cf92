layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * iModel * vec4(aPos, 1.0); }
