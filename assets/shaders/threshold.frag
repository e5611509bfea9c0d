#version 330 core
// Turns soft coverage into a hard-edged surface: texels whose alpha reaches _AlphaCutOff are drawn
// opaque in their own colour times _Color, with a band of _EdgeWidth above the cut-off in _EdgeColor.
// The image is read as a camera leaves it after alpha-blending sprites over transparent black, which is
// premultiplied: colour is divided by coverage to get the mixed colour back.
// Both contours are smoothed over about one screen pixel so an upscaled low-resolution image stays clean.
precision mediump float;

uniform sampler2D _MainTex;
uniform float _AlphaCutOff;
uniform float _EdgeWidth;
uniform vec4 _Color;
uniform vec4 _EdgeColor;

in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

void main() {
  vec4 texel = texture(_MainTex, vUv);
  vec4 body = vec4(min(texel.rgb / max(texel.a, 1.0 / 255.0), vec3(1.0)), 1.0) * _Color;
  float smoothing = min(fwidth(texel.a), 0.05);
  float inside = smoothstep(_AlphaCutOff - smoothing, _AlphaCutOff + smoothing, texel.a);
  float edgeEnd = _AlphaCutOff + _EdgeWidth;
  vec4 surface = mix(_EdgeColor, body, smoothstep(edgeEnd - smoothing, edgeEnd + smoothing, texel.a));
  fragColor = vec4(surface.rgb, surface.a * inside) * vColor;
}
