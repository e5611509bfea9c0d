#version 330 core
// The liquid surface. _MainTex is the low-resolution effect image: soft blobs alpha-blended over
// transparent black, so its colour is premultiplied by coverage and dividing by coverage gives back the
// particles' mixed colour. Coverage above the spawner's cut-off is liquid; a band of the edge width inside
// the outline is the edge line. Up to ten spawners are told apart by their fill colour: each texel takes the
// parameters of the spawner whose colour is nearest its own. Offsets (gloss, distortion) are in texels of a
// 128-wide image, so the look does not change with the sample size.
//
// One file, three builds (defines put in after the version line):
// - LIQUID_FIELD_PASS: drawn into an image of the effect image's size, over the particles' area. Smooths
//   the blobs into one field (the dear part: nine reads per texel) and writes each texel's body colour in
//   its style and, in alpha, its distance inside the outline.
// - LIQUID_SURFACE_PASS: drawn on screen from that field image (_FieldTex): one bilinear read per pixel gives
//   the outline, the edge line and the body. The distance interpolates well, so the contours stay sharp.
// - neither: both in one pass, at the resolution of the image drawn (the camera post-effect).
// LIQUID_STYLE n builds one style (0 to 4) in; without it the style is read from "_toon", or per spawner when
// the scene uses several. LIQUID_ONE_SPAWNER reads only the first spawner entry, the usual scene.
precision mediump float;

const int kSpawners = 10;
const float kRegular = 0.0;
const float kRefracting = 1.0;
const float kToon = 2.0;
const float kGlossy = 3.0;
const float kRefractGlossy = 4.0;
const float kLookTexelsPerStroke = 5.0;  // edge width in look texels per unit of the stroke setting
const float kEdgeShade = 0.62;           // the edge's share of the drink's own brightness
const float kStrokeTint = 0.15;          // how much of the stroke colour the edge takes
const float kRingPerBlobTexel = 0.54;    // smoothing ring per look texel of blob radius (1.6 in the game)
// The field image's alpha holds the distance inside the outline in look texels, from kDepthLow (cleared
// texels: far outside) over kDepthSpan: room for the widest edge line at a 0.047-texel step.
const float kDepthLow = -2.0;
const float kDepthSpan = 12.0;

uniform sampler2D _MainTex;
uniform sampler2D _BackgroundTex;
uniform sampler2D _FieldTex;  // the field pass's image, read by the surface pass
uniform float _FlipTex;
uniform float _Time;
uniform float _toon;
uniform float useMultipleStylesPerScene;
uniform vec4 _colors[kSpawners];
uniform float _cutoffs[kSpawners];
uniform float _multipliers[kSpawners];  // edge width, or Intensity for the refracting styles
uniform vec4 _fresnels[kSpawners];
uniform float _styles[kSpawners];       // -1 marks an unused entry
uniform float _lens[kSpawners];
uniform float _mags[kSpawners];
uniform float _speeds[kSpawners];
uniform float _glossOffset[kSpawners];
// The look's own values: the refracting tint and the edge width the refracting styles cannot carry.
uniform vec4 _TintColor;
uniform float _EdgeWidth;
// Radius of a particle's blob in look texels, from the render quad; 0 when nothing reports it.
uniform float _BlobTexels;

in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

int NearestSpawner(vec3 color) {
  int nearest = 0;
  float nearestDistance = 1e9;
  for (int i = 0; i < kSpawners; ++i) {
    if (_styles[i] < -0.5) break;  // entries are filled from the first on
    vec3 difference = _colors[i].rgb - color;
    float distance = dot(difference, difference);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = i;
    }
  }
  return nearest;
}

// One spawner's entries of the parameter arrays.
struct Params {
  float style;
  float cutOff;
  float multiplier;
  vec4 fresnel;
  float lens;
  float mag;
  float speed;
  float glossOffset;
};

Params ParamsOf(int spawner) {
  return Params(_styles[spawner], _cutoffs[spawner], _multipliers[spawner], _fresnels[spawner], _lens[spawner],
                _mags[spawner], _speeds[spawner], _glossOffset[spawner]);
}

vec3 Refracted(vec2 uv, vec2 texel, vec2 gradient, vec3 color, Params params) {
  // The slope of the smoothed coverage bends the view like the rim of a lens; scaled to the six-texel span
  // the bend is tuned for.
  vec2 slope = gradient * 6.0;
  float phase = _Time * params.speed;
  vec2 ripple = vec2(sin(uv.y * 25.0 + phase), cos(uv.x * 21.0 + phase * 0.8)) * params.mag * 0.35;
  vec2 seenAt = uv - slope * params.lens * texel * 10.0 + ripple * texel;
  vec3 seen = texture(_BackgroundTex, seenAt).rgb;
  // What lies behind shows only as light and shade, bent by the lens: the liquid keeps its own hue, so a
  // yellow drink stays yellow over any background.
  float light = dot(seen, vec3(0.299, 0.587, 0.114));
  return color * mix(0.78, 1.12, light);
}

// The liquid's field: the effect image smoothed over about two particles, with its gradient from the same
// taps. Thresholding the raw image leaves a scallop per particle along the surface and specks wherever the
// particles part; the smoothed field gives one outline, and its gradient says which way that outline faces.
struct Field {
  float coverage;
  vec2 gradient;  // per look texel
  vec3 color;     // the particles' colour mixed over the same taps
};

Field SmoothedField(vec2 uv, vec2 lookTexel) {
  // Look texels: about half the spacing of the game's particles, less for blobs drawn smaller (a drink
  // shrunk with its cup), so the smoothing never spreads the liquid far past its particles.
  const float kFullRing = 1.6;
  float kRing = _BlobTexels > 0.0 ? clamp(_BlobTexels * kRingPerBlobTexel, 0.4, kFullRing) : kFullRing;
  // One ring of eight bilinear taps, weighted 3 against the centre's 4, in place of two rings of 1 and 2:
  // half the taps, which are the dear part on a software rasteriser. At 1.6 rings it spreads a little
  // wider than those two did, enough to close the specks a single ring leaves between parted particles.
  const float kRingScale = 1.6;
  vec4 centre = texture(_MainTex, uv);
  vec4 sum = centre * 4.0;
  float weight = 4.0;
  vec2 moment = vec2(0.0);
  float spread = 0.0;
  for (int i = 0; i < 8; ++i) {
    float angle = float(i) * 0.785398 + 0.392699;
    vec2 offset = vec2(cos(angle), sin(angle)) * kRing * kRingScale;
    vec4 tap = texture(_MainTex, uv + offset * lookTexel);
    sum += tap * 3.0;
    weight += 3.0;
    moment += offset * (tap.a * 3.0);
    spread += dot(offset, offset) * 3.0;
  }
  Field field;
  field.coverage = sum.a / weight;
  // Least squares over the ring taps: the slope of the plane that fits them best.
  field.gradient = moment * 2.0 / spread;
  field.color = min(sum.rgb / max(sum.a, 1.0 / 255.0), vec3(1.0));
  return field;
}

// A highlight band a little inside the outline where it faces up-left, following the liquid's shape.
// GlossOffset moves the band deeper in.
float Gloss(Field field, float cutOff, float glossOffset) {
  float slope = length(field.gradient);
  if (slope < 1e-3) return 0.0;
  vec2 outward = -field.gradient / slope;
  float facing = smoothstep(0.35, 0.85, dot(outward, normalize(vec2(-0.45, 1.0))));
  float depth = (field.coverage - cutOff) / slope;  // look texels inside the outline
  float inset = 1.0 + max(glossOffset, 0.0);
  float band = smoothstep(inset - 0.8, inset + 0.4, depth) * (1.0 - smoothstep(inset + 1.6, inset + 3.2, depth));
  return band * facing;
}

// The parameters of the spawner a texel of this colour belongs to.
Params SpawnerParams(vec3 color) {
#ifdef LIQUID_ONE_SPAWNER
  return ParamsOf(0);
#else
  // Entries are filled from the first on; per-pixel indexing into the arrays is dear on a software
  // rasteriser, so with one entry in use it is read at a fixed index.
  if (_styles[1] < -0.5) return ParamsOf(0);
  return ParamsOf(NearestSpawner(color));
#endif
}

float StyleOf(Params params) {
#ifdef LIQUID_STYLE
  return float(LIQUID_STYLE);
#else
  return floor((useMultipleStylesPerScene > 0.5 ? params.style : _toon) + 0.5);
#endif
}

bool IsRefracting(float style) { return style == kRefracting || style == kRefractGlossy; }
bool IsGlossy(float style) { return style == kGlossy || style == kRefractGlossy; }

// Look texels inside the outline. The edge line is a distance in from the outline, not a band of coverage:
// the smoothed field rises more gently than the raw blobs, so a coverage band came out twice as wide as the
// stroke asks.
float DepthOf(Field field, float cutOff) {
  return (field.coverage - cutOff) / max(length(field.gradient), 1e-3);
}

// The body's colour in its style: refracted light and shade, toon bands, the glossy highlight.
vec3 BodyOf(Field field, vec2 uv, vec2 lookTexel, Params params, float style) {
  vec3 body = field.color;
  if (IsRefracting(style)) {
    body = Refracted(uv, lookTexel, field.gradient, field.color, params);
  } else if (style == kToon) {
    // The smoothed coverage rises towards the middle of the liquid, so it stands in for depth.
    float band = floor(clamp((field.coverage - params.cutOff) / max(1.0 - params.cutOff, 1e-3), 0.0, 0.999) *
                       3.0) / 2.0;
    body = field.color * mix(0.8, 1.05, band);
  }
  if (IsGlossy(style)) body = mix(body, vec3(1.0), Gloss(field, params.cutOff, params.glossOffset) * 0.7);
  return body;
}

// The drawn surface at `depth` look texels inside the outline, both contours smoothed over `aaDepth` (about
// one screen pixel) so the upscaled image stays clean. The edge line is shaded from `color`.
vec4 Finish(vec3 color, vec3 body, float depth, float aaDepth, Params params, float style) {
  bool refracting = IsRefracting(style);
  bool glossy = IsGlossy(style);
  float inside = smoothstep(-aaDepth, aaDepth, depth);
  float edgeTexels = (refracting ? _EdgeWidth : params.multiplier) * kLookTexelsPerStroke;
  float edgeToBody = glossy ? smoothstep(0.0, edgeTexels + aaDepth, depth)
                            : smoothstep(edgeTexels - aaDepth, edgeTexels + aaDepth, depth);
  vec4 edgeColor = params.fresnel;
  // The edge keeps the drink's own hue: a darker shade of it (a light one when glossy), tinted by the
  // stroke colour, so a brown drink never gets a blue rim.
  vec3 ownEdge = mix(color * kEdgeShade, edgeColor.rgb, kStrokeTint);
  // The refracting styles' tint colours the glass rim, by Intensity; the body keeps the particles' colour.
  if (refracting) ownEdge = mix(ownEdge, _TintColor.rgb, 0.5 * clamp(params.multiplier * _TintColor.a, 0.0, 1.0));
  vec4 edge = vec4(glossy ? mix(ownEdge, vec3(1.0), 0.45) : ownEdge, edgeColor.a);
  vec4 surface = mix(edge, vec4(body, 1.0), edgeToBody);
  return vec4(surface.rgb, surface.a * inside);
}

vec2 LookTexel() {
  vec2 pixels = vec2(textureSize(_MainTex, 0));
  return vec2(1.0) / pixels * pixels.x / 128.0;
}

#if defined(LIQUID_FIELD_PASS)
void main() {
  vec2 uv = vec2(vUv.x, mix(vUv.y, 1.0 - vUv.y, _FlipTex));
  vec2 lookTexel = LookTexel();
  Field field = SmoothedField(uv, lookTexel);
  Params params = SpawnerParams(field.color);
  float style = StyleOf(params);
  vec3 body = BodyOf(field, uv, lookTexel, params, style);
  fragColor = vec4(body, clamp((DepthOf(field, params.cutOff) - kDepthLow) / kDepthSpan, 0.0, 1.0));
}
#elif defined(LIQUID_SURFACE_PASS)
void main() {
  vec4 texel = texture(_FieldTex, vUv);
  float depth = texel.a * kDepthSpan + kDepthLow;
  float aaDepth = clamp(fwidth(depth), 0.05, 1.0);
  // Outside the liquid: no blend (whole blocks of such pixels cost nothing more on a software rasteriser).
  if (depth < -aaDepth) discard;
  Params params = SpawnerParams(texel.rgb);
  // Premultiplied (the quad's material blends so): fewer steps per blended pixel on a software rasteriser.
  vec4 surface = Finish(texel.rgb, texel.rgb, depth, aaDepth, params, StyleOf(params)) * vColor;
  fragColor = vec4(surface.rgb * surface.a, surface.a);
}
#else
void main() {
  vec2 uv = vec2(vUv.x, mix(vUv.y, 1.0 - vUv.y, _FlipTex));
  vec2 lookTexel = LookTexel();
  Field field = SmoothedField(uv, lookTexel);
  // No liquid reaches this pixel: skip the surface and the blend.
  if (field.coverage < 1.0 / 255.0) discard;
  Params params = SpawnerParams(field.color);
  float style = StyleOf(params);
  float depth = DepthOf(field, params.cutOff);
  vec3 body = BodyOf(field, uv, lookTexel, params, style);
  fragColor = Finish(field.color, body, depth, clamp(fwidth(depth), 0.05, 1.0), params, style) * vColor;
}
#endif
