// Sky gradient by the height of the view direction: horizon colour at 0, top colour above,
// ground colour below, and a soft glow around the sun.
in vec2 vNdc;

uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;

out vec4 fragColor;

void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  float h = dir.y;
  vec3 c = h >= 0.0 ? mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.6))
                    : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 400.0) * 0.8 + pow(s, 12.0) * 0.15);
  fragColor = vec4(c, 1.0);
}
