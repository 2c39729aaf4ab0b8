// Particles and trail ribbons: vertices already in world space, built on the CPU each frame.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;       // -1..1 across a billboard or a ribbon

uniform mat4 uViewProj;

out vec3 vWorld;
out vec4 vColor;
out vec2 vUV;

void main() {
  vWorld = aPosition;
  vColor = aColor;
  vUV = aUV;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
