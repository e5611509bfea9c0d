#version 330 core
// Turns soft coverage into a hard-edged surface: texels whose alpha reaches _AlphaCutOff are drawn
// opaque in their own colour times _Color, with a band of _EdgeWidth above the cut-off in _EdgeColor.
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
  // Straight-alpha texels carry the mixed colour in rgb whatever their coverage.
  vec4 body = vec4(texel.rgb, 1.0) * _Color;
  vec4 surface = texel.a < _AlphaCutOff + _EdgeWidth ? _EdgeColor : body;
  float inside = step(_AlphaCutOff, texel.a);
  fragColor = vec4(surface.rgb, surface.a * inside) * vColor;
}
