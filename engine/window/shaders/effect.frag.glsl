// Soft round particles and soft-edged ribbons without textures: alpha falls off with the
// distance from the centre line.
in vec3 vWorld;
in vec4 vColor;
in vec2 vUV;

uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec4 uFog;          // start, end, on (0/1), additive (0/1)
uniform vec3 uFogColor;

out vec4 fragColor;

void main() {
  float r = length(vUV);
  if (r >= 1.0) discard;
  vec4 c = vColor * uColor;
  c.a *= 1.0 - smoothstep(0.35, 1.0, r);
  if (uFog.z > 0.5) {
    float dist = length(vWorld - uCameraPos);
    float f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    if (uFog.w > 0.5) c.rgb *= f;
    else c.rgb = mix(uFogColor, c.rgb, f);
  }
  fragColor = c;
}
