in vec2 vUv;
uniform sampler2D uPicture;
uniform float uFlip;
out vec4 fragColor;
// A mirror shows its picture the other way round, as glass does.
void main() { fragColor = texture(uPicture, vec2(mix(vUv.x, 1.0 - vUv.x, uFlip), vUv.y)); }
