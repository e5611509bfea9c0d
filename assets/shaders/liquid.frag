#version 330 core
// The liquid surface. _MainTex is the low-resolution effect image: soft blobs alpha-blended over
// transparent black, so its colour is premultiplied by coverage and dividing by coverage gives back the
// particles' mixed colour. Coverage above the spawner's cut-off is liquid; a band of the edge width inside
// the outline is the edge line. Up to ten spawners are told apart by their fill colour: each texel takes the
// parameters of the spawner whose colour is nearest its own. Offsets (gloss, distortion) are in texels of a
// 128-wide image, so the look does not change with the sample size.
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

uniform sampler2D _MainTex;
uniform sampler2D _BackgroundTex;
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
    if (_styles[i] < -0.5) continue;
    vec3 difference = _colors[i].rgb - color;
    float distance = dot(difference, difference);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = i;
    }
  }
  return nearest;
}

float Coverage(vec2 uv) {
  return texture(_MainTex, uv).a;
}

// Coverage blurred over a few texels: rises towards the middle of the liquid, so it stands in for depth.
float Depth(vec2 uv, vec2 step) {
  return 0.25 * (Coverage(uv + vec2(step.x, 0.0)) + Coverage(uv - vec2(step.x, 0.0)) +
                 Coverage(uv + vec2(0.0, step.y)) + Coverage(uv - vec2(0.0, step.y)));
}

vec3 Refracted(vec2 uv, vec2 texel, vec3 color, int spawner) {
  // The slope of the blurred coverage bends the view like the rim of a lens.
  vec2 step = texel * 3.0;
  vec2 slope = vec2(Depth(uv + vec2(step.x, 0.0), step) - Depth(uv - vec2(step.x, 0.0), step),
                    Depth(uv + vec2(0.0, step.y), step) - Depth(uv - vec2(0.0, step.y), step));
  float phase = _Time * _speeds[spawner];
  vec2 ripple = vec2(sin(uv.y * 25.0 + phase), cos(uv.x * 21.0 + phase * 0.8)) * _mags[spawner] * 0.35;
  vec2 seenAt = uv - slope * _lens[spawner] * texel * 10.0 + ripple * texel;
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
  vec4 sum = texture(_MainTex, uv) * 4.0;
  float weight = 4.0;
  vec2 moment = vec2(0.0);
  float spread = 0.0;
  for (int i = 0; i < 8; ++i) {
    float angle = float(i) * 0.785398;
    vec2 inner = vec2(cos(angle), sin(angle)) * kRing;
    vec2 outer = vec2(cos(angle + 0.392699), sin(angle + 0.392699)) * kRing * 2.0;
    vec4 innerTap = texture(_MainTex, uv + inner * lookTexel);
    vec4 outerTap = texture(_MainTex, uv + outer * lookTexel);
    sum += innerTap * 2.0 + outerTap;
    weight += 3.0;
    moment += inner * (innerTap.a * 2.0) + outer * outerTap.a;
    spread += dot(inner, inner) * 2.0 + dot(outer, outer);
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
float Gloss(Field field, float cutOff, int spawner) {
  float slope = length(field.gradient);
  if (slope < 1e-3) return 0.0;
  vec2 outward = -field.gradient / slope;
  float facing = smoothstep(0.35, 0.85, dot(outward, normalize(vec2(-0.45, 1.0))));
  float depth = (field.coverage - cutOff) / slope;  // look texels inside the outline
  float inset = 1.0 + max(_glossOffset[spawner], 0.0);
  float band = smoothstep(inset - 0.8, inset + 0.4, depth) * (1.0 - smoothstep(inset + 1.6, inset + 3.2, depth));
  return band * facing;
}

// The drawn surface at one pixel with the parameters of one spawner.
vec4 Surface(Field field, vec2 uv, vec2 lookTexel, int spawner) {
  float coverage = field.coverage;
  vec3 color = field.color;
  float style = useMultipleStylesPerScene > 0.5 ? _styles[spawner] : _toon;
  style = floor(style + 0.5);
  bool refracting = style == kRefracting || style == kRefractGlossy;
  bool glossy = style == kGlossy || style == kRefractGlossy;
  float cutOff = _cutoffs[spawner];
  float edgeWidth = refracting ? _EdgeWidth : _multipliers[spawner];
  vec4 edgeColor = _fresnels[spawner];

  // Contours smoothed over about one screen pixel, so the upscaled image stays clean.
  float aa = clamp(fwidth(coverage), 1e-4, 0.05);
  float inside = smoothstep(cutOff - aa, cutOff + aa, coverage);
  // The edge line is a distance in from the outline, not a band of coverage: the smoothed field rises
  // more gently than the raw blobs, so a coverage band came out twice as wide as the stroke asks.
  float depth = (coverage - cutOff) / max(length(field.gradient), 1e-3);  // look texels inside
  float edgeTexels = edgeWidth * kLookTexelsPerStroke;
  float aaDepth = clamp(fwidth(depth), 0.05, 1.0);
  float edgeToBody = glossy ? smoothstep(0.0, edgeTexels + aaDepth, depth)
                            : smoothstep(edgeTexels - aaDepth, edgeTexels + aaDepth, depth);
  vec3 body = color;
  if (refracting) {
    body = Refracted(uv, lookTexel, color, spawner);
  } else if (style == kToon) {
    float toonDepth = Depth(uv, lookTexel * 2.5);
    float band = floor(clamp((toonDepth - cutOff) / max(1.0 - cutOff, 1e-3), 0.0, 0.999) * 3.0) / 2.0;
    body = color * mix(0.8, 1.05, band);
  }
  // The edge keeps the drink's own hue: a darker shade of it (a light one when glossy), tinted by the
  // stroke colour, so a brown drink never gets a blue rim.
  vec3 ownEdge = mix(color * kEdgeShade, edgeColor.rgb, kStrokeTint);
  // The refracting styles' tint colours the glass rim, by Intensity; the body keeps the particles' colour.
  if (refracting) ownEdge = mix(ownEdge, _TintColor.rgb, 0.5 * clamp(_multipliers[spawner] * _TintColor.a, 0.0, 1.0));
  vec4 edge = vec4(glossy ? mix(ownEdge, vec3(1.0), 0.45) : ownEdge, edgeColor.a);
  vec4 surface = mix(edge, vec4(body, 1.0), edgeToBody);
  if (glossy) {
    float shine = Gloss(field, cutOff, spawner) * edgeToBody;
    surface.rgb = mix(surface.rgb, vec3(1.0), shine * 0.7);
  }
  return vec4(surface.rgb, surface.a * inside);
}

void main() {
  vec2 uv = vec2(vUv.x, mix(vUv.y, 1.0 - vUv.y, _FlipTex));
  vec2 texelSize = vec2(1.0) / vec2(textureSize(_MainTex, 0));
  vec2 lookTexel = texelSize * float(textureSize(_MainTex, 0).x) / 128.0;
  Field field = SmoothedField(uv, lookTexel);
  // Entries are filled from the first on. With one spawner in use (the usual scene) its parameters are
  // read at a fixed index: per-pixel indexing into the arrays is dear on a software rasteriser.
  vec4 surface;
  if (_styles[1] < -0.5) {
    surface = Surface(field, uv, lookTexel, 0);
  } else {
    surface = Surface(field, uv, lookTexel, NearestSpawner(field.color));
  }
  fragColor = surface * vColor;
}
