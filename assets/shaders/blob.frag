#version 330 core
// A liquid particle's soft blob, splatted into the low-resolution effect image. The falloff of the blob
// picture ("Fluid/Blob") is computed here instead of read from it: thousands of blobs overlap in that image,
// and on a software rasteriser the texture read was the dearest part of each of their pixels. Drawn
// premultiplied (the sprite pipeline premultiplies the vertex colour), which blends with fewer steps than
// straight alpha and leaves the same image. Built with BLOB_POINTS it shades a point sprite, one vertex per
// blob set up once instead of two triangles.
precision mediump float;

uniform vec4 _UvRect;  // the blob picture's uv corners: min.xy, max.xy

in vec2 vUv;
flat in vec4 vColor;
out vec4 fragColor;

void main() {
#ifdef BLOB_POINTS
  vec2 across = gl_PointCoord * 2.0 - 1.0;
#else
  vec2 across = (vUv - _UvRect.xy) / (_UvRect.zw - _UvRect.xy) * 2.0 - 1.0;
#endif
  // (1 - r^2)(1 - 0.7 r^2) follows the picture's gradient (alpha 1, 0.94, 0.76, 0.48, 0.18, 0 at
  // r = 0, 0.2 .. 1) within 0.02 of its rasterised alpha.
  float squared = min(dot(across, across), 1.0);
  fragColor = vColor * ((1.0 - squared) * (1.0 - 0.7 * squared));
}
