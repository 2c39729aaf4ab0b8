// Sun (Lambert) plus ambient, then linear distance fog. Additive materials fade to nothing
// instead of to the fog colour, so distant glows do not turn into grey blobs.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;

uniform vec4 uColor;        // material "_Color" × "_TintColor"
uniform vec3 uSunDir;       // the way the light travels
uniform vec3 uSunColor;     // colour × intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFog;          // start, end, on (0/1), additive (0/1)
uniform vec3 uFogColor;
uniform int uLit;

out vec4 fragColor;

void main() {
  vec4 base = vColor * uColor;
  vec3 c = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float d = max(dot(n, -uSunDir), 0.0);
    c *= uAmbient + uSunColor * d;
  }
  if (uFog.z > 0.5) {
    float dist = length(vWorld - uCameraPos);
    float f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c = uFog.w > 0.5 ? c * f : mix(uFogColor, c, f);
  }
  fragColor = vec4(c, base.a);
}
