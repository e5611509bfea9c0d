#version 330 core
// Default sprite look: the texture tinted by the vertex colour.
precision mediump float;

uniform sampler2D _MainTex;

in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

void main() {
  fragColor = texture(_MainTex, vUv) * vColor;
}
