#version 330 core
// The sprite pipeline's vertex stage for liquid blobs: a blob has one colour, so it is handed on flat and
// the rasteriser sets up one interpolated input per corner fewer for each of thousands of small quads.
// Built with BLOB_POINTS it draws each blob as one point sprite at its centre, aUv.x holding its size in
// pixels.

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
#ifdef BLOB_POINTS
  gl_PointSize = aUv.x;
#endif
}
