#version 330 core
// The liquid's field, made once per frame at the effect image's own low resolution: the particles' image
// smoothed over about two particles. The surface shader then reads one texel of it per screen pixel
// instead of smoothing the raw blobs again for every pixel of the screen. Texels stay premultiplied by
// coverage, as the camera leaves them.
precision mediump float;

uniform sampler2D _MainTex;

in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

void main() {
  const float kRing = 1.6;  // look texels (of a 128-wide image): about half the spacing of the particles
  vec2 texel = vec2(1.0) / vec2(textureSize(_MainTex, 0));
  vec2 lookTexel = texel * float(textureSize(_MainTex, 0).x) / 128.0;
  vec4 sum = texture(_MainTex, vUv) * 4.0;
  float weight = 4.0;
  for (int i = 0; i < 8; ++i) {
    float angle = float(i) * 0.785398;
    vec2 inner = vec2(cos(angle), sin(angle)) * kRing;
    vec2 outer = vec2(cos(angle + 0.392699), sin(angle + 0.392699)) * kRing * 2.0;
    sum += texture(_MainTex, vUv + inner * lookTexel) * 2.0 + texture(_MainTex, vUv + outer * lookTexel);
    weight += 3.0;
  }
  fragColor = sum / weight * vColor;
}
