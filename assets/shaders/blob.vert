#version 330 core
// The sprite pipeline's vertex stage for liquid blobs: a blob has one colour, so it is handed on flat and
// the rasteriser sets up one interpolated input per corner fewer for each of thousands of small quads.
// Drawn as point sprites (one vertex per blob, the centre), aUv.x holds the blob's size in pixels.

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 _ViewProjection;
// 1 for premultiplied batches: the tint must then scale colour with its alpha, as the texture does.
uniform float _PremultiplyVertexColor;

out vec2 vUv;
flat out vec4 vColor;

void main() {
  vUv = aUv;
  vColor = vec4(aColor.rgb * mix(1.0, aColor.a, _PremultiplyVertexColor), aColor.a);
  gl_Position = _ViewProjection * vec4(aPosition, 1.0);
  gl_PointSize = aUv.x;  // read only when drawing points
}
