// GLSL ES 3.00 sources of the renderer's programs.
#pragma once

namespace engine::render::shaders {

// Scene meshes. Per instance: the model matrix as three rows. The normal goes through the
// cofactor of the model's 3x3 part (the inverse transpose up to a scale), so non-uniform
// sizes light correctly without a normal matrix per instance. The curved-world bend moves a
// vertex along the camera's right and up axes by the material's _QOffset times the square
// of its depth along the view; the shadow pass bends the same way, so shadows stay under
// what casts them.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec3 u_camPos;
uniform vec3 u_camRight;
uniform vec3 u_camUp;
uniform vec3 u_camForward;
uniform vec2 u_bend;
uniform vec2 u_texScale;
uniform float u_shadowNormalOffset;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_shadow;

void main() {
  vec4 p = vec4(a_position, 1.0);
  vec3 w = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
  vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
  vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
  vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
  vec3 n = cross(c1, c2) * a_normal.x + cross(c2, c0) * a_normal.y + cross(c0, c1) * a_normal.z;
  if (dot(c0, cross(c1, c2)) < 0.0) n = -n;
  vec3 nn = n * inversesqrt(max(dot(n, n), 1e-30));
  float d = dot(w - u_camPos, u_camForward);
  w += (u_camRight * u_bend.x + u_camUp * u_bend.y) * (d * d);
  v_world = w;
  v_normal = nn;
  v_uv = a_uv * u_texScale;
  v_shadow = (u_shadowMatrix * vec4(w + nn * u_shadowNormalOffset, 1.0)).xyz;
  gl_Position = u_viewProj * vec4(w, 1.0);
}
)";

// Material texture channels: r mixes colour to tint, g is brightness, b masks emission,
// a is coverage. Lighting: Lambert sun with shadow, Blinn highlight, a sky-over-ground
// ambient, a soft fresnel rim in the sky's colour, then fog to the fog colour by distance.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_shadow;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadowMap;
uniform float u_lodBias;
uniform vec4 u_color;
uniform vec3 u_tint;
uniform vec3 u_emission;
uniform float u_specular;
uniform float u_unlit;
uniform vec3 u_camPos;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_rimColor;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform vec4 u_shadowParams;
out vec4 o_color;

float Sunlit(float dist) {
  vec3 s = v_shadow;
  float t = u_shadowParams.x;
  float lit = texture(u_shadowMap, s + vec3(-t, -t, 0.0)) + texture(u_shadowMap, s + vec3(t, -t, 0.0)) +
              texture(u_shadowMap, s + vec3(-t, t, 0.0)) + texture(u_shadowMap, s + vec3(t, t, 0.0));
  lit *= 0.25;
  bool outside = s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z > 1.0;
  float fade = clamp((dist - u_shadowParams.z) * u_shadowParams.w, 0.0, 1.0);
  if (outside) fade = 1.0;
  return mix(mix(1.0, lit, u_shadowParams.y), 1.0, fade);
}

void main() {
  vec4 tex = texture(u_texture, v_uv, u_lodBias);
  vec3 base = mix(u_color.rgb, u_tint, tex.r) * tex.g;
  float alpha = u_color.a * tex.a;
  vec3 toCam = u_camPos - v_world;
  float dist = length(toCam);
  vec3 V = toCam / max(dist, 1e-4);
  float sunlit = Sunlit(dist);
  vec3 color = base;
  if (u_unlit < 0.5) {
    vec3 N = normalize(v_normal);
    if (!gl_FrontFacing) N = -N;
    float diffuse = max(dot(N, u_lightDir), 0.0) * sunlit;
    float sky = N.y * 0.5 + 0.5;
    vec3 ambient = u_ambient * (0.72 + 0.5 * sky);
    vec3 H = normalize(u_lightDir + V);
    float highlight = pow(max(dot(N, H), 0.0), 40.0) * u_specular * 2.0 * step(0.0001, diffuse);
    float rim = pow(1.0 - max(dot(N, V), 0.0), 4.0) * (0.3 + 0.7 * sky);
    color = base * (ambient + u_lightColor * diffuse) + u_lightColor * (highlight * sunlit) + u_rimColor * (rim * 0.3);
  }
  color += u_emission * tex.b;
  float fog = clamp((dist - u_fogRange.x) * u_fogRange.y, 0.0, 1.0);
  fog = fog * fog * (3.0 - 2.0 * fog);
  o_color = vec4(mix(color, u_fogColor, fog), alpha);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
uniform mat4 u_lightViewProj;
uniform vec3 u_camPos;
uniform vec3 u_camRight;
uniform vec3 u_camUp;
uniform vec3 u_camForward;
uniform vec2 u_bend;

void main() {
  vec4 p = vec4(a_position, 1.0);
  vec3 w = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
  float d = dot(w - u_camPos, u_camForward);
  w += (u_camRight * u_bend.x + u_camUp * u_bend.y) * (d * d);
  gl_Position = u_lightViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A triangle over the whole screen at the far plane, drawn after the opaque meshes so
// only uncovered pixels pay for it. The gradient runs from the fog colour at and below the
// horizon (where the bent track sinks away) through the horizon colour to the top colour;
// a sun glow sits opposite the light's direction. A fixed per-pixel dither hides banding.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform vec3 u_camRight;
uniform vec3 u_camUp;
uniform vec3 u_camForward;
uniform vec2 u_tanHalf;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_fogColor;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
out vec4 o_color;
void main() {
  vec3 dir = normalize(u_camForward + u_camRight * (v_ndc.x * u_tanHalf.x) + u_camUp * (v_ndc.y * u_tanHalf.y));
  float h = dir.y;
  vec3 sky = mix(u_skyHorizon, u_skyTop, pow(clamp(h, 0.0, 1.0), 0.6));
  sky = mix(u_fogColor, sky, smoothstep(-0.03, 0.2, h));
  float s = max(dot(dir, u_sunDir), 0.0);
  sky += u_sunColor * (pow(s, 900.0) * 0.8 + pow(s, 40.0) * 0.2 + pow(s, 5.0) * 0.06);
  float dither = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
  o_color = vec4(sky + dither / 255.0, 1.0);
}
)";

// Interface quads and 3D text: textured, tinted, straight alpha. One-channel pages are
// swizzled to (1, 1, 1, coverage) when uploaded, so glyphs and sprites share the shader.
inline constexpr const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace engine::render::shaders
