/*
 * Draws a world with OpenGL ES 3: shadow map, opaque meshes, sky, transparent meshes, 3D text and
 * UI, in that order. A frame has three steps that must run in turn: Gather copies what it needs
 * from the scene into Impl's lists and Frame, UploadFrame puts instances and quads into buffers,
 * and Submit issues the draws from those alone. That split lets RedrawLastFrame repeat a frame
 * without touching the scene. RenderToPixels takes the same path into an off-screen target and
 * reads it back. The GL calls need the context current, and Init must succeed first.
 */
#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Batching.h"
#include "engine/render/MeshGen.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderMath.h"
#include "engine/render/Shaders.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

using render::DrawBatch;
using render::DrawItem;
using render::Mat4;
using render::View;

// Shadow maps: the small one for window-sized frames, the large one for big off-screen
// pictures (4x screenshots), where the small one's texels would show.
constexpr int kShadowMapSmall = 1024;
constexpr int kShadowMapLarge = 2048;
constexpr int kLargeShadowFromPixels = 1400;  // longer side of the target
constexpr float kShadowDistance = 70;         // view depth the shadow map covers
constexpr float kShadowCasterReach = 90;      // how far towards the sun casters may stand
constexpr float kShadowStrength = 0.85f;      // shadowed ground keeps a little sun: softer look
// MakeMeshes casts each number below this to MeshKind and stores the mesh at that index, so the
// count has to follow the enum. MeshSlot falls back to the box for kinds at or above it.
constexpr int kKindCount = 9;
constexpr int kTextureKinds = 8;
// Three rows of four floats from the model matrix, 48 bytes. The fourth row is 0, 0, 0, 1 for
// these matrices and is left out. Attributes 3 to 5 read this layout.
constexpr size_t kInstanceFloats = 12;
constexpr size_t kInstanceBytes = kInstanceFloats * sizeof(float);
// 3D text is laid out at this glyph size and scaled: one characterSize is an em of half
// a world unit.
constexpr float kTextPixelSize = 64;
constexpr float kTextWorldEm = 0.5f;
// Targets above this many pixels (big screenshots) are freed after use.
constexpr long kKeepTargetPixels = 2048L * 2048L;

struct ShadowMap {
  GLuint fbo = 0, texture = 0;
  int size = 0;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  float radius = 0;  // of the unit mesh about its centre
};

// A material's values copied for the frame, so drawing (and redrawing) never goes back to
// the scene.
struct FrameMaterial {
  const Material* key = nullptr;
  Color color, emission, tint;
  Vec2 texScale{1, 1};
  Vec2 bend{};
  float specular = 0;
  bool unlit = false, transparent = false;
  ProceduralTexture texture = ProceduralTexture::None;
};

// This is the vertex layout that quadVao describes with offsetof, for both 3D text and UI. The
// colour bytes reach the shader as 0..1, because the attribute is set up as normalised.
struct QuadVertex {
  float x, y, z;
  float u, v;
  uint8_t rgba[4];
};

// A run of neighbouring quads that share a texture. Both numbers count quads, so DrawQuads
// multiplies by 6 to get indices.
struct QuadBatch {
  GLuint texture = 0;
  uint32_t first = 0, count = 0;  // quads
};

// The GPU copy of one UI texture page, kept at the page's id in uiPages. PageTexture compares
// version and shape with the source page to see whether the copy is stale.
struct UiPage {
  GLuint texture = 0;
  uint32_t version = 0;
  int width = 0, height = 0, channels = 0;
};

uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); }

template <typename T>
T* As(Component* c) {
  for (const MethodTable* t = &c->Methods(); t; t = t->base)
    if (t == &T::StaticMethods()) return static_cast<T*>(c);
  return nullptr;
}

GLuint CompileShader(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  // A failed shader is deleted here and reported as 0, so the caller has nothing to free. error
  // may be null.
  if (!ok) {
    char log[2048] = "";
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint LinkProgram(const char* vs, const char* fs, std::string* error) {
  GLuint v = CompileShader(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion, and it goes away together with the program.
  // Deleting both here means that later only the program has to be tracked, whether linking worked
  // or not.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = "";
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void SetVec3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void SetRgb(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

Color Scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

}  // namespace

struct Renderer::Impl {
  bool ready = false;

  struct {
    GLuint id = 0;
    GLint viewProj, shadowMatrix, camPos, camRight, camUp, camForward, bend, texScale, normalOffset;
    GLint texture, shadowMap, lodBias, color, tint, emission, specular, unlit;
    GLint lightDir, lightColor, ambient, rimColor, fogColor, fogRange, shadowParams;
  } mesh{};
  struct {
    GLuint id = 0;
    GLint lightViewProj, camPos, camRight, camUp, camForward, bend;
  } shadow{};
  struct {
    GLuint id = 0;
    GLint camRight, camUp, camForward, tanHalf, skyTop, skyHorizon, fogColor, sunDir, sunColor;
  } sky{};
  struct {
    GLuint id = 0;
    GLint matrix, texture;
  } quad{};

  std::vector<GpuMesh> meshes;
  // meshes holds the plain kinds first, at their enum value, then the ramp variants from rampBase,
  // then the capsule variants from capsuleBase. MeshSlot computes indices from this order.
  int rampBase = 0, capsuleBase = 0;
  std::array<GLuint, kTextureKinds> textures{};
  GLuint white = 0;
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  ShadowMap shadowSmall, shadowLarge;
  // Software rasterisers (llvmpipe) pay many times the cost of a trilinear fetch for
  // anisotropic filtering; they sharpen minified textures with a LOD bias instead.
  bool softwareRasterizer = false;
  GLuint targetFbo = 0, targetColor = 0, targetDepth = 0;
  int targetW = 0, targetH = 0;
  GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
  size_t quadVboCapacity = 0;
  uint32_t quadIndexCapacity = 0;  // quads the index buffer covers
  std::vector<UiPage> uiPages;
  GLint maxRenderbuffer = 0;

  // --- The frame: gathered from the scene, then submitted ---
  struct Frame {
    View view;
    bool hasCamera = false;
    Vec3 lightDir{0, 1, 0};  // towards the sun
    Color lightColor;
    Color ambient, skyTop, skyHorizon, fogColor;
    float fogStart = 0, fogEnd = 1;
    bool shadows = false;
    // Points at shadowSmall or shadowLarge inside this Impl, so it follows that map's lifetime.
    // RenderToPixels clears the frame's width when it frees the large map, which stops a redraw
    // from using it.
    const ShadowMap* shadowMap = nullptr;
    Mat4 lightViewProj, shadowMatrix;
    float shadowTexel = 0;  // world units per shadow texel
    uint32_t shadowInstanceBase = 0;
    GLuint fbo = 0;
    int width = 0, height = 0;
  } frame;
  std::vector<FrameMaterial> materials;
  std::vector<std::pair<const Material*, uint32_t>> materialTable;  // open addressing
  // Holds the rows in the order the renderers were visited. The draw items refer to them by index,
  // and UploadFrame copies them into upload in batch order.
  std::vector<float> instances;                                     // kInstanceFloats per renderer seen this frame
  std::vector<float> upload;
  std::vector<DrawItem> items, shadowItems;
  std::vector<DrawBatch> batches, shadowBatches;
  std::vector<const TextMesh*> texts;
  std::vector<UiQuad> glyphs;
  UiDrawList ui;
  std::vector<QuadVertex> quadVertices;
  std::vector<QuadBatch> textBatches, uiBatches;
  std::vector<uint8_t> rowScratch;
  Stats stats;

  bool Init(std::string* error);
  void Shutdown();
  bool MakePrograms(std::string* error);
  void MakeMeshes();
  void MakeTextures();
  bool MakeShadowMap(ShadowMap& map, int size, std::string* error);
  void FreeShadowMap(ShadowMap& map);
  GpuMesh Upload(const render::MeshData& data);

  void Gather(World& world, int width, int height);
  void GatherRenderer(const MeshRenderer& r, const Mat4& object, Vec3 lightRight, Vec3 lightUp, Vec3 lightForward,
                      Vec3 lightCentre, float lightRadius);
  uint32_t MaterialSlot(const Material& m);
  uint32_t MeshSlot(const MeshRenderer& r, const Mat4& model) const;
  void SetupShadow(Vec3& right, Vec3& up, Vec3& forward, Vec3& centre, float& radius);
  void GatherQuads(World& world, int width, int height);
  GLuint PageTexture(int id);
  void UploadFrame();
  void Submit();
  void DrawMeshBatch(const DrawBatch& b, uint32_t instanceBase, bool shadowPass);
  void DrawQuads(const std::vector<QuadBatch>& list);
  bool EnsureTarget(int width, int height);
  void FreeTarget();
};

// --- Set-up ---------------------------------------------------------------------------

bool Renderer::Impl::MakePrograms(std::string* error) {
  namespace sh = render::shaders;
  // Each program is linked only when the one before it succeeded, so a non-zero quad.id proves
  // that all four exist. After a failure the programs already made stay in their ids, and
  // Shutdown, which Renderer::Init calls then, deletes them.
  mesh.id = LinkProgram(sh::kMeshVertex, sh::kMeshFragment, error);
  shadow.id = mesh.id ? LinkProgram(sh::kShadowVertex, sh::kShadowFragment, error) : 0;
  sky.id = shadow.id ? LinkProgram(sh::kSkyVertex, sh::kSkyFragment, error) : 0;
  quad.id = sky.id ? LinkProgram(sh::kQuadVertex, sh::kQuadFragment, error) : 0;
  if (!quad.id) return false;
  auto u = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  GLuint p = mesh.id;
  mesh.viewProj = u(p, "u_viewProj");
  mesh.shadowMatrix = u(p, "u_shadowMatrix");
  mesh.camPos = u(p, "u_camPos");
  mesh.camRight = u(p, "u_camRight");
  mesh.camUp = u(p, "u_camUp");
  mesh.camForward = u(p, "u_camForward");
  mesh.bend = u(p, "u_bend");
  mesh.texScale = u(p, "u_texScale");
  mesh.normalOffset = u(p, "u_shadowNormalOffset");
  mesh.texture = u(p, "u_texture");
  mesh.shadowMap = u(p, "u_shadowMap");
  mesh.lodBias = u(p, "u_lodBias");
  mesh.color = u(p, "u_color");
  mesh.tint = u(p, "u_tint");
  mesh.emission = u(p, "u_emission");
  mesh.specular = u(p, "u_specular");
  mesh.unlit = u(p, "u_unlit");
  mesh.lightDir = u(p, "u_lightDir");
  mesh.lightColor = u(p, "u_lightColor");
  mesh.ambient = u(p, "u_ambient");
  mesh.rimColor = u(p, "u_rimColor");
  mesh.fogColor = u(p, "u_fogColor");
  mesh.fogRange = u(p, "u_fogRange");
  mesh.shadowParams = u(p, "u_shadowParams");
  p = shadow.id;
  shadow.lightViewProj = u(p, "u_lightViewProj");
  shadow.camPos = u(p, "u_camPos");
  shadow.camRight = u(p, "u_camRight");
  shadow.camUp = u(p, "u_camUp");
  shadow.camForward = u(p, "u_camForward");
  shadow.bend = u(p, "u_bend");
  p = sky.id;
  sky.camRight = u(p, "u_camRight");
  sky.camUp = u(p, "u_camUp");
  sky.camForward = u(p, "u_camForward");
  sky.tanHalf = u(p, "u_tanHalf");
  sky.skyTop = u(p, "u_skyTop");
  sky.skyHorizon = u(p, "u_skyHorizon");
  sky.fogColor = u(p, "u_fogColor");
  sky.sunDir = u(p, "u_sunDir");
  sky.sunColor = u(p, "u_sunColor");
  quad.matrix = u(quad.id, "u_matrix");
  quad.texture = u(quad.id, "u_texture");
  // Sampler units are part of a program's state and stay set, so they are assigned once here: unit
  // 0 for the colour texture, unit 1 for the shadow map. Submit and the draw functions bind to the
  // same units.
  glUseProgram(mesh.id);
  glUniform1i(mesh.texture, 0);
  glUniform1i(mesh.shadowMap, 1);
  glUseProgram(quad.id);
  glUniform1i(quad.texture, 0);
  glUseProgram(0);
  return true;
}

GpuMesh Renderer::Impl::Upload(const render::MeshData& data) {
  GpuMesh m;
  for (const render::MeshVertex& v : data.vertices)
    m.radius = std::max(m.radius, std::sqrt(v.px * v.px + v.py * v.py + v.pz * v.pz));
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(render::MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(render::MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(render::MeshVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(render::MeshVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(render::MeshVertex, u)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Attributes 3 to 5 are the instance's matrix rows, 16 bytes apart, and divisor 1 advances them
  // once per instance. The pointers capture instanceVbo, so Init has to create that buffer before
  // it makes meshes. DrawMeshBatch sets the offsets again for each batch.
  for (GLuint r = 0; r < 3; ++r) {
    glEnableVertexAttribArray(3 + r);
    glVertexAttribPointer(3 + r, 4, GL_FLOAT, GL_FALSE, kInstanceBytes, reinterpret_cast<void*>(r * 16));
    glVertexAttribDivisor(3 + r, 1);
  }
  // The element buffer binding is stored in the vertex array, so it must be bound while m.vao is.
  // DrawMeshBatch then needs to bind only the vertex array to get its indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return m;
}

void Renderer::Impl::MakeMeshes() {
  for (int k = 0; k < kKindCount; ++k) meshes.push_back(Upload(render::GenerateMesh(static_cast<MeshKind>(k))));
  rampBase = static_cast<int>(meshes.size());
  // The bound is inclusive: kRampSteps steps have kRampSteps + 1 low edges, counting both ends.
  // The capsule loop below counts variants, not steps, and so stops one short.
  for (int i = 0; i <= render::kRampSteps; ++i)
    meshes.push_back(Upload(render::GenerateMesh(MeshKind::Ramp, {render::RampLowOfVariant(i), 2})));
  capsuleBase = static_cast<int>(meshes.size());
  for (int i = 0; i < render::kCapsuleVariants; ++i)
    meshes.push_back(Upload(render::GenerateMesh(MeshKind::Capsule, {0, render::CapsuleAspectOfVariant(i)})));
}

void Renderer::Impl::MakeTextures() {
  float maxAniso = 0;
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    // maxAniso stays 0 when the extension is missing or the renderer is a software one, and the
    // filter setting further down is then skipped.
    if (e && std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 && !softwareRasterizer)
      glGetFloatv(0x84FF, &maxAniso);
  }
  for (int k = 0; k < kTextureKinds; ++k) {
    render::TexturePixels px = render::GenerateTexture(static_cast<ProceduralTexture>(k));
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    GLint wrap = px.clampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The 1x1 texture of kind None gets no mipmaps and needs a plain filter. GL's default
    // minification filter expects a full mip chain, and a texture without one counts as
    // incomplete.
    if (px.width > 1) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      // The track recedes at a grazing angle; without anisotropy its sleepers blur early.
      if (maxAniso > 1) glTexParameterf(GL_TEXTURE_2D, 0x84FE, std::min(maxAniso, 8.0f));
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    textures[static_cast<size_t>(k)] = t;
  }
  const uint8_t whitePx[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePx);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
}

bool Renderer::Impl::MakeShadowMap(ShadowMap& map, int size, std::string* error) {
  map.size = size;
  glGenTextures(1, &map.texture);
  glBindTexture(GL_TEXTURE_2D, map.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a shader's fetch returns the outcome of testing its reference depth
  // against the stored one, where less or equal passes, and not the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &map.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has only a depth attachment, so colour drawing and reading are switched off
  // for it.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "no depth texture for shadows (framebuffer status " + std::to_string(status) + ")";
    // Deletes the half-made map and zeroes it, so texture is 0 again. Gather takes that as not yet
    // made and goes on with the small map, while Init treats the failure as fatal.
    FreeShadowMap(map);
    return false;
  }
  return true;
}

void Renderer::Impl::FreeShadowMap(ShadowMap& map) {
  if (map.texture) glDeleteTextures(1, &map.texture);
  if (map.fbo) glDeleteFramebuffers(1, &map.fbo);
  map = {};
}

bool Renderer::Impl::Init(std::string* error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    if (error) *error = "no current GL context";
    return false;
  }
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  // A context older than 3.0 does not know GL_MAJOR_VERSION and raises an error, which leaves
  // major at 0. Either sign stops the set-up here, before any object has been made.
  if (glGetError() != GL_NO_ERROR || major < 3) {
    if (error) *error = std::string("needs OpenGL ES 3.0, the context is ") + version;
    return false;
  }
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string renderer = name ? name : "";
  // Decided from the driver's renderer name, and before MakeTextures, which reads the flag to
  // choose the texture filtering. Submit reads it too, for the LOD bias.
  softwareRasterizer = renderer.find("llvmpipe") != std::string::npos ||
                       renderer.find("softpipe") != std::string::npos ||
                       renderer.find("SwiftShader") != std::string::npos;
  if (!MakePrograms(error)) return false;
  glGenBuffers(1, &instanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Room for 1024 instances, 49152 bytes. It must not start at 0, because UploadFrame grows it by
  // doubling and zero would never grow.
  instanceCapacity = 1024 * kInstanceBytes;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
  MakeMeshes();
  MakeTextures();
  if (!MakeShadowMap(shadowSmall, kShadowMapSmall, error)) return false;
  // The sky triangle has no vertex attributes, but a draw call still gets a vertex array of its
  // own, so that no mesh's attributes are in force.
  glGenVertexArrays(1, &emptyVao);

  glGenVertexArrays(1, &quadVao);
  glGenBuffers(1, &quadVbo);
  glGenBuffers(1, &quadIbo);
  glBindVertexArray(quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, rgba)));
  // Only the binding is recorded here. The index data follows in UploadFrame, when the first quads
  // need it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  materials.reserve(64);
  instances.reserve(1024 * kInstanceFloats);
  upload.reserve(2048 * kInstanceFloats);
  items.reserve(1024);
  shadowItems.reserve(1024);
  batches.reserve(256);
  shadowBatches.reserve(256);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "GL error " + std::to_string(err) + " while setting up";
    return false;
  }
  ready = true;
  return true;
}

// Also runs on a half-finished Init, so names are tested or zero, and everything is zeroed
// afterwards. That makes a second call delete nothing and lets Init start again from scratch.
void Renderer::Impl::Shutdown() {
  if (mesh.id) glDeleteProgram(mesh.id);
  if (shadow.id) glDeleteProgram(shadow.id);
  if (sky.id) glDeleteProgram(sky.id);
  if (quad.id) glDeleteProgram(quad.id);
  mesh.id = shadow.id = sky.id = quad.id = 0;
  for (GpuMesh& m : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes.clear();
  for (GLuint& t : textures)
    if (t) glDeleteTextures(1, &t), t = 0;
  for (UiPage& p : uiPages)
    if (p.texture) glDeleteTextures(1, &p.texture);
  uiPages.clear();
  if (white) glDeleteTextures(1, &white);
  FreeShadowMap(shadowSmall);
  FreeShadowMap(shadowLarge);
  if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
  if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  if (quadVao) glDeleteVertexArrays(1, &quadVao);
  if (quadVbo) glDeleteBuffers(1, &quadVbo);
  if (quadIbo) glDeleteBuffers(1, &quadIbo);
  white = instanceVbo = emptyVao = quadVao = quadVbo = quadIbo = 0;
  instanceCapacity = quadVboCapacity = 0;
  quadIndexCapacity = 0;
  FreeTarget();
  ready = false;
}

// --- Gathering the scene --------------------------------------------------------------

uint32_t Renderer::Impl::MaterialSlot(const Material& m) {
  const Material* key = &m;
  // The table's length is a power of two (128 at first, then doubled), so the mask replaces a
  // modulo. The shift drops low address bits that alignment leaves equal, which would otherwise
  // crowd the slots.
  size_t mask = materialTable.size() - 1;
  size_t h = (reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull;
  // Probes onwards from the hashed slot until it meets this material or a free slot. The growth
  // below keeps at least half the slots free, so the loop has an end even for an unknown material.
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    auto& e = materialTable[i];
    if (e.first == key) return e.second;
    if (e.first) continue;
    FrameMaterial f;
    f.key = key;
    f.color = m.color;
    f.emission = m.emission;
    f.tint = m.textureTint;
    f.texScale = m.textureScale;
    f.specular = m.specular;
    f.unlit = m.unlit;
    f.transparent = m.transparent;
    f.texture = m.texture;
    // Opaque materials are written with alpha 1 whatever their colour says.
    if (!f.transparent) f.color.a = 1;
    // Both the flag and the vector are needed for a bend. Otherwise it stays zero, and
    // GatherRenderer leaves the sphere as it is.
    if (m.curvedWorld && m.HasVector("_QOffset")) {
      Vec4 q = m.GetVector("_QOffset");
      f.bend = {q.x, q.y};
    }
    e = {key, static_cast<uint32_t>(materials.size())};
    materials.push_back(f);
    // With 128 slots, the 65th material makes 130 > 128 and the table doubles to 256. Each entry
    // is hashed again because the mask has changed. The reference e points into the old storage by
    // then, so the return value comes from materials and not from e.
    if (materials.size() * 2 > materialTable.size()) {
      // Grows only when a scene shows more materials than ever before.
      std::vector<std::pair<const Material*, uint32_t>> old;
      old.swap(materialTable);
      materialTable.assign(old.size() * 2, {nullptr, 0});
      size_t m2 = materialTable.size() - 1;
      for (const auto& o : old) {
        if (!o.first) continue;
        size_t j = ((reinterpret_cast<uintptr_t>(o.first) >> 4) * 0x9E3779B97F4A7C15ull) & m2;
        while (materialTable[j].first) j = (j + 1) & m2;
        materialTable[j] = o;
      }
    }
    return static_cast<uint32_t>(materials.size() - 1);
  }
}

uint32_t Renderer::Impl::MeshSlot(const MeshRenderer& r, const Mat4& model) const {
  if (static_cast<int>(r.mesh) >= kKindCount) return static_cast<uint32_t>(MeshKind::Box);
  switch (r.mesh) {
    case MeshKind::Ramp:
      return static_cast<uint32_t>(rampBase + render::RampVariant(r.rampLow));
    case MeshKind::Capsule: {
      // The capsule variant is chosen by height over the thicker side, both measured on the final
      // matrix, so object scale and renderer size both count. A scale of (1, 2, 1) gives aspect 2.
      // A width of 0 falls back to 1 and avoids the division.
      float wide = std::max(model.Column(0).Length(), model.Column(2).Length());
      float tall = model.Column(1).Length();
      return static_cast<uint32_t>(capsuleBase + render::CapsuleVariant(wide > 0 ? tall / wide : 1));
    }
    default:
      return static_cast<uint32_t>(r.mesh);
  }
}

void Renderer::Impl::SetupShadow(Vec3& right, Vec3& up, Vec3& forward, Vec3& centre, float& radius) {
  const View& v = frame.view;
  const float d = kShadowDistance;
  // A sphere round the near part of the view: its size does not change as the camera
  // turns, and its centre snaps to whole texels, so shadow edges do not crawl.
  radius = std::sqrt(d * v.tanHalfX * d * v.tanHalfX + d * v.tanHalfY * d * v.tanHalfY + d * d * 0.25f) + 4;
  forward = frame.lightDir * -1.0f;
  // A sun almost straight overhead is nearly parallel to the y axis, and the cross product would
  // shrink towards zero, so the z axis takes over as reference.
  Vec3 ref = std::fabs(forward.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  right = Vec3::Cross(ref, forward).Normalized();
  up = Vec3::Cross(forward, right);
  Vec3 c = v.pose.position + v.pose.forward * (d * 0.5f);
  float texel = 2 * radius / static_cast<float>(frame.shadowMap->size);
  float cx = Vec3::Dot(c, right), cy = Vec3::Dot(c, up);
  // Moves the centre down to a whole texel along right and up. With a texel of 0.14 and cx = 1.0,
  // floor gives 7 texels = 0.98, a shift of -0.02. Along the light no snapping is done, since that
  // axis has no texels.
  c += right * (std::floor(cx / texel) * texel - cx) + up * (std::floor(cy / texel) * texel - cy);
  centre = c;
  Mat4 lv;
  lv.at(0, 0) = right.x, lv.at(0, 1) = right.y, lv.at(0, 2) = right.z, lv.at(0, 3) = -Vec3::Dot(right, c);
  lv.at(1, 0) = up.x, lv.at(1, 1) = up.y, lv.at(1, 2) = up.z, lv.at(1, 3) = -Vec3::Dot(up, c);
  lv.at(2, 0) = -forward.x, lv.at(2, 1) = -forward.y, lv.at(2, 2) = -forward.z, lv.at(2, 3) = Vec3::Dot(forward, c);
  // The near plane lies at -kShadowCasterReach, behind the centre on the sun's side, so tall or
  // distant casters outside the sphere still reach the map. GatherRenderer tests casters against
  // the same box, so the two have to change together.
  frame.lightViewProj = Mat4::Ortho(-radius, radius, -radius, radius, -kShadowCasterReach, radius) * lv;
  Mat4 bias;
  // Maps clip coordinates from -1..1 to the 0..1 that texture lookups and stored depths use: -1
  // becomes 0 and 1 becomes 1.
  bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
  bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
  frame.shadowMatrix = bias * frame.lightViewProj;
  frame.shadowTexel = texel;
}

void Renderer::Impl::GatherRenderer(const MeshRenderer& r, const Mat4& object, Vec3 lr, Vec3 lu, Vec3 lf, Vec3 lc,
                                    float lradius) {
  Mat4 model = object * Mat4::Trs(r.offset, r.rotation, r.size);
  uint32_t meshSlot = MeshSlot(r, model);
  uint32_t matSlot = MaterialSlot(*r.sharedMaterial);
  const FrameMaterial& mat = materials[matSlot];
  Vec3 c0 = model.Column(0), c1 = model.Column(1), c2 = model.Column(2);
  float maxColumn = std::max({c0.Length(), c1.Length(), c2.Length()});
  // Two bounds, of which the smaller is used. The first scales the mesh's radius by the longest
  // axis, which is loose for long shapes. The second is half the diagonal of a unit box scaled the
  // same way: for a box of 10 x 1 x 1 they give about 8.7 and 5.05. It takes the mesh to lie
  // within half a unit of its centre on each axis.
  float radius =
      std::min(meshes[meshSlot].radius * maxColumn, 0.5f * std::sqrt(c0.SqrLength() + c1.SqrLength() + c2.SqrLength()));
  Vec3 centre = model.Column(3);
  const View& v = frame.view;
  Vec3 cv = v.ToViewSpace(centre);
  // The shader gets the same bend, so culling has to use the shifted place. The view-space centre
  // serves the visibility test and the world centre the shadow test, so both are moved. The shift
  // leaves cv.z alone, and the radius can still use it afterwards.
  if (mat.bend.x != 0 || mat.bend.y != 0) {
    Vec2 shift = render::BendAt(mat.bend, cv.z);
    cv.x += shift.x;
    cv.y += shift.y;
    centre += v.pose.right * shift.x + v.pose.up * shift.y;
    radius = render::BentRadius(mat.bend, cv.z, radius);
  }
  bool seen = v.SphereVisible(cv, radius);
  bool casts = false;
  if (frame.shadows && r.castShadow && !mat.transparent) {
    // Tests the sphere against the shadow box in the light's axes. An object outside the view may
    // still cast into it, so casting is decided apart from seen.
    Vec3 d = centre - lc;
    float x = Vec3::Dot(d, lr), y = Vec3::Dot(d, lu), z = Vec3::Dot(d, lf);
    casts = std::fabs(x) <= lradius + radius && std::fabs(y) <= lradius + radius && z <= lradius + radius &&
            z >= -kShadowCasterReach - radius;
  }
  // Something neither seen nor casting takes up no instance. Its material may still hold a slot
  // for this frame, which costs no draw.
  if (!seen && !casts) return;
  auto index = static_cast<uint32_t>(instances.size() / kInstanceFloats);
  // Written row by row, though Mat4 stores columns, because each instance attribute carries one
  // row with the translation as its fourth number.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) instances.push_back(model.at(row, col));
  // A negative determinant means an odd number of axes is flipped, such as scale (-1, 1, 1), which
  // reverses the triangles' winding. DrawMeshBatch swaps the front face for these. Shadow items
  // pass false, as that pass draws without culling.
  bool mirrored = Vec3::Dot(c0, Vec3::Cross(c1, c2)) < 0;
  if (seen) items.push_back({meshSlot, matSlot, index, cv.z, mat.transparent, mirrored});
  if (casts) shadowItems.push_back({meshSlot, matSlot, index, 0, false, false});
}

void Renderer::Impl::Gather(World& world, int width, int height) {
  // The materials and the table that points into them are emptied together, so no slot refers to
  // an earlier frame. Clearing keeps the capacity, and steady scenes stop allocating.
  materials.clear();
  if (materialTable.empty())
    materialTable.assign(128, {nullptr, 0});
  else
    std::fill(materialTable.begin(), materialTable.end(), std::pair<const Material*, uint32_t>{nullptr, 0});
  instances.clear();
  items.clear();
  shadowItems.clear();
  batches.clear();
  shadowBatches.clear();
  texts.clear();

  static const SceneLook kDefaultLook;
  const SceneLook* look = SceneLook::of(world);
  if (!look) look = &kDefaultLook;
  frame.ambient = look->ambient;
  frame.skyTop = look->skyTop;
  frame.skyHorizon = look->skyHorizon;
  frame.fogColor = look->fogColor;
  frame.fogStart = look->fogStart;
  // Keeps the end beyond the start, because Submit divides by their difference. Equal values
  // become a span of 0.001, a nearly hard fog edge.
  frame.fogEnd = std::max(look->fogEnd, look->fogStart + 1e-3f);

  const Light* light = Light::mainOf(world);
  if (light) {
    // A light shines along its forward axis, and frame.lightDir points the other way, towards the
    // sun.
    frame.lightDir = (light->transform().rotation() * Vec3::Forward()).Normalized() * -1.0f;
    frame.lightColor = Scaled(light->color, light->intensity);
  } else {
    frame.lightDir = Vec3{-0.35f, 0.8f, -0.45f}.Normalized();
    frame.lightColor = {1, 0.96f, 0.88f, 1};
  }

  const Camera* cam = Camera::mainOf(world);
  frame.hasCamera = cam != nullptr;
  render::Pose pose;
  float fov = 60, nearClip = 0.3f, farClip = 400;
  if (cam) {
    pose = render::Pose::From(cam->transform().position(), cam->transform().rotation());
    fov = cam->fieldOfView;
    nearClip = cam->nearClip;
    farClip = cam->farClip;
  }
  // Made even without a camera, from the default pose, because Submit still draws the sky and UI
  // with this view.
  frame.view = View::Make(pose, fov, nearClip, farClip, static_cast<float>(width), static_cast<float>(height));
  // A sun at or just above the horizon would stretch shadows without limit, so they are left out
  // below 0.02.
  frame.shadows = cam && frame.lightDir.y > 0.02f;
  frame.shadowMap = &shadowSmall;
  // A 1920 x 1080 target has a longer side of 1920 and takes the large map, which is created on
  // first need. If that fails, the small one stays in use and no error is reported, since the
  // frame can be drawn all the same.
  if (std::max(width, height) >= kLargeShadowFromPixels &&
      (shadowLarge.texture || MakeShadowMap(shadowLarge, kShadowMapLarge, nullptr)))
    frame.shadowMap = &shadowLarge;
  Vec3 lr, lu, lf, lc;
  float lradius = 0;
  if (frame.shadows) SetupShadow(lr, lu, lf, lc, lradius);

  if (cam) {
    // An object's renderers are mostly enabled together and so sit side by side.
    const GameObject* last = nullptr;
    Mat4 object;
    for (const MeshRenderer* r : MeshRenderer::Enabled()) {
      if (!r->enabled || !r->sharedMaterial || &r->world() != &world) continue;
      // The object's matrix is computed again only when the owner changes. Renderers of one object
      // that are not neighbours in the list still come out right, at the cost of another Trs.
      if (r->gameObject() != last) {
        last = r->gameObject();
        const Transform& t = r->transform();
        object = Mat4::Trs(t.position(), t.rotation(), t.lossyScale());
      }
      GatherRenderer(*r, object, lr, lu, lf, lc, lradius);
    }
    for (const TextMesh* t : TextMesh::Enabled())
      if (!t->text.empty() && &t->world() == &world) texts.push_back(t);
  }

  render::SortAndBatch(items, batches);
  render::SortAndBatch(shadowItems, shadowBatches);
  // With no casters the shadow pass is skipped, and Submit also sends strength 0, so the shader
  // does not rely on whatever the map still holds.
  if (shadowBatches.empty()) frame.shadows = false;
  GatherQuads(world, width, height);
}

GLuint Renderer::Impl::PageTexture(int id) {
  const UiTexture* page = id >= 0 ? GetUiTexture(id) : nullptr;
  // A negative id, a missing page, an empty size, a short pixel buffer or an unsupported channel
  // count gives the white texel, so the quad shows its plain colour. The size test also keeps the
  // upload below from reading past the buffer.
  if (!page || page->width <= 0 || page->height <= 0 ||
      page->pixels.size() <
          static_cast<size_t>(page->width) * static_cast<size_t>(page->height) * static_cast<size_t>(page->channels) ||
      (page->channels != 1 && page->channels != 4))
    return white;
  if (static_cast<size_t>(id) >= uiPages.size()) uiPages.resize(static_cast<size_t>(id) + 1);
  UiPage& p = uiPages[static_cast<size_t>(id)];
  if (p.texture && p.version == page->version && p.width == page->width && p.height == page->height &&
      p.channels == page->channels)
    return p.texture;
  if (!p.texture) glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  // Single-channel rows are packed with no padding, so a width that is not a multiple of 4 would
  // be read askew at the default alignment of 4. The default is put back after the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool sameShape = p.width == page->width && p.height == page->height && p.channels == page->channels;
  GLenum format = page->channels == 1 ? GL_RED : GL_RGBA;
  // A page of the same shape only has its pixels replaced and keeps its storage, filters and
  // swizzle. A new entry has width 0, so it takes the other branch first.
  if (sameShape) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page->width, page->height, format, GL_UNSIGNED_BYTE, page->pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, page->channels == 1 ? GL_R8 : GL_RGBA8, page->width, page->height, 0, format,
                 GL_UNSIGNED_BYTE, page->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bool coverage = page->channels == 1;
    // A one-channel page reads as white with its value as alpha: a stored 128 samples as (1, 1, 1,
    // 0.5). Glyph pages and colour pages can therefore share one shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, coverage ? GL_ONE : GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, coverage ? GL_ONE : GL_GREEN);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, coverage ? GL_ONE : GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, coverage ? GL_RED : GL_ALPHA);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  p.version = page->version;
  p.width = page->width;
  p.height = page->height;
  p.channels = page->channels;
  return p.texture;
}

void Renderer::Impl::GatherQuads(World& world, int width, int height) {
  quadVertices.clear();
  textBatches.clear();
  uiBatches.clear();
  auto put = [&](std::vector<QuadBatch>& list, GLuint texture) {
    // Must run before the quad's four vertices are added, because the quad's index is taken from
    // the current length. With 8 vertices present the next quad is number 2.
    auto quadIndex = static_cast<uint32_t>(quadVertices.size() / 4);
    // Joins only the run just before it. Merging with an earlier run of the same texture would
    // change the drawing order, which decides what covers what here.
    if (!list.empty() && list.back().texture == texture && list.back().first + list.back().count == quadIndex) {
      ++list.back().count;
    } else {
      list.push_back({texture, quadIndex, 1});
    }
  };
  auto vertex = [](Vec3 p, float u, float v, const Color& c) {
    return QuadVertex{p.x, p.y, p.z, u, v, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
  };

  // 3D text: glyph quads laid out flat, then stood up facing the camera where the text
  // object is. A soft dark copy just behind keeps light digits readable on a bright sky.
  const render::Pose& cam = frame.view.pose;
  for (const TextMesh* t : texts) {
    glyphs.clear();
    BuildTextQuads(t->text, kTextPixelSize, t->color, kTextAlignCenter, glyphs);
    if (glyphs.empty()) continue;
    const Transform& tr = t->transform();
    Vec3 origin = tr.position();
    Vec3 scale = tr.lossyScale();
    // World units per layout pixel: characterSize 1 gives 0.5 / 64 = 0.0078, so a 64 pixel em is
    // half a unit tall. The camera's axes then replace the object's rotation, while its scale in x
    // and y still counts.
    float s = t->characterSize * kTextWorldEm / kTextPixelSize;
    Vec3 right = cam.right * (s * scale.x), up = cam.up * (s * scale.y);
    Vec3 behind = cam.forward * (0.02f * t->characterSize);
    const float drop = kTextPixelSize * 0.05f;
    // Pass 0 puts down all the dark copies and pass 1 the real glyphs. Text is drawn without depth
    // writes, so later quads lie on top, and a single mixed pass would let one glyph's shadow fall
    // over its neighbour.
    for (int pass = 0; pass < 2; ++pass) {
      for (const UiQuad& q : glyphs) {
        GLuint tex = PageTexture(q.texture);
        Color c = q.color;
        float dx = 0, dy = 0;
        Vec3 o = origin;
        if (pass == 0) {
          c = {0.05f, 0.08f, 0.15f, q.color.a * 0.45f};
          dx = drop;
          dy = -drop;
          o += behind;
        }
        Vec3 p00 = o + right * (q.x0 + dx) + up * (q.y0 + dy);
        Vec3 p10 = o + right * (q.x1 + dx) + up * (q.y0 + dy);
        Vec3 p11 = o + right * (q.x1 + dx) + up * (q.y1 + dy);
        Vec3 p01 = o + right * (q.x0 + dx) + up * (q.y1 + dy);
        put(textBatches, tex);
        quadVertices.push_back(vertex(p00, q.u0, q.v0, c));
        quadVertices.push_back(vertex(p10, q.u1, q.v0, c));
        quadVertices.push_back(vertex(p11, q.u1, q.v1, c));
        quadVertices.push_back(vertex(p01, q.u0, q.v1, c));
      }
    }
  }

  // UI quads are in pixels of the target and go out in the order the list gives them. Their z is
  // 0, inside the -1..1 range of the orthographic matrix in Submit.
  BuildUiDrawList(world, {static_cast<float>(width), static_cast<float>(height)}, ui);
  for (const UiQuad& q : ui.quads) {
    put(uiBatches, PageTexture(q.texture));
    quadVertices.push_back(vertex({q.x0, q.y0, 0}, q.u0, q.v0, q.color));
    quadVertices.push_back(vertex({q.x1, q.y0, 0}, q.u1, q.v0, q.color));
    quadVertices.push_back(vertex({q.x1, q.y1, 0}, q.u1, q.v1, q.color));
    quadVertices.push_back(vertex({q.x0, q.y1, 0}, q.u0, q.v1, q.color));
  }
}

// --- Submitting -----------------------------------------------------------------------

void Renderer::Impl::UploadFrame() {
  upload.clear();
  auto copy = [&](const std::vector<DrawItem>& list) {
    for (const DrawItem& it : list) {
      const float* src = &instances[static_cast<size_t>(it.instance) * kInstanceFloats];
      upload.insert(upload.end(), src, src + kInstanceFloats);
    }
  };
  // Copying in item order makes each batch one unbroken stretch of the buffer. Shadow items follow
  // the visible ones: with 3 visible items, shadowInstanceBase is 3. A renderer that is both seen
  // and casting is stored twice.
  copy(items);
  frame.shadowInstanceBase = static_cast<uint32_t>(items.size());
  copy(shadowItems);
  size_t bytes = upload.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  if (bytes > instanceCapacity) {
    while (instanceCapacity < bytes) instanceCapacity *= 2;
  }
  // A fresh store each frame: the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload.data());

  size_t quadBytes = quadVertices.size() * sizeof(QuadVertex);
  if (quadBytes) {
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    // Grows to at least double, so a slowly rising number of quads does not set a new size each
    // frame. The store itself is still replaced whenever there are quads.
    if (quadBytes > quadVboCapacity) quadVboCapacity = std::max(quadBytes, quadVboCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quadBytes), quadVertices.data());
    auto quads = static_cast<uint32_t>(quadVertices.size() / 4);
    // The index pattern is the same for each quad, so it is rebuilt only when more quads appear
    // than ever before. From a capacity of 1024, 1500 quads raise it to 2048.
    if (quads > quadIndexCapacity) {
      uint32_t cap = std::max<uint32_t>(quads, std::max<uint32_t>(1024, quadIndexCapacity * 2));
      std::vector<uint32_t> idx(static_cast<size_t>(cap) * 6);
      for (uint32_t q = 0; q < cap; ++q) {
        // Two triangles share the diagonal from corner 0 to corner 2: quad 2 starts at vertex 8
        // and gets 8, 9, 10 and 8, 10, 11.
        uint32_t b = q * 4;
        uint32_t* o = &idx[static_cast<size_t>(q) * 6];
        o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
      }
      // The element buffer target belongs to the bound vertex array, so quadVao has to be bound
      // for this to fill quadIbo and not another mesh's indices.
      glBindVertexArray(quadVao);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
      glBindVertexArray(0);
      quadIndexCapacity = cap;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::Impl::DrawMeshBatch(const DrawBatch& b, uint32_t instanceBase, bool shadowPass) {
  const GpuMesh& m = meshes[b.mesh];
  const FrameMaterial& mat = materials[b.material];
  // The matching program must already be in use, since uniforms go to the current one. Depth needs
  // only the shape, so the shadow pass sets the bend and nothing else of the material.
  if (shadowPass) {
    glUniform2f(shadow.bend, mat.bend.x, mat.bend.y);
  } else {
    glUniform4f(mesh.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    SetRgb(mesh.tint, mat.tint);
    SetRgb(mesh.emission, mat.emission);
    glUniform1f(mesh.specular, mat.specular);
    glUniform1f(mesh.unlit, mat.unlit ? 1.0f : 0.0f);
    glUniform2f(mesh.texScale, mat.texScale.x, mat.texScale.y);
    glUniform2f(mesh.bend, mat.bend.x, mat.bend.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[static_cast<size_t>(mat.texture) % kTextureKinds]);
  }
  if (!shadowPass) glFrontFace(b.mirrored ? GL_CCW : GL_CW);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // ES 3.0 has no draw call with a first instance, so the three row pointers are moved to the
  // batch instead. For shadow base 3 and b.first 2 the offset is 5 * 48 = 240 bytes.
  uintptr_t base = static_cast<uintptr_t>(instanceBase + b.first) * kInstanceBytes;
  for (GLuint r = 0; r < 3; ++r)
    glVertexAttribPointer(3 + r, 4, GL_FLOAT, GL_FALSE, kInstanceBytes, reinterpret_cast<void*>(base + r * 16));
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
  // Shadow draws count as draw calls and triangles but not as instances, so an object that is seen
  // and casts counts once there.
  ++stats.drawCalls;
  stats.triangles += m.indexCount / 3 * static_cast<int>(b.count);
  if (!shadowPass) stats.instances += static_cast<int>(b.count);
}

void Renderer::Impl::DrawQuads(const std::vector<QuadBatch>& list) {
  if (list.empty()) return;
  glBindVertexArray(quadVao);
  glActiveTexture(GL_TEXTURE0);
  for (const QuadBatch& b : list) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    // The last argument is a byte offset into the index buffer: a batch that starts at quad 10
    // begins at 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(b.count * 2);
  }
}

void Renderer::Impl::Submit() {
  // Counted anew on each submit, so a redraw reports the same figures instead of adding to them.
  stats = {};
  const View& v = frame.view;
  const render::Pose& cam = v.pose;

  if (frame.shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, frame.shadowMap->fbo);
    glViewport(0, 0, frame.shadowMap->size, frame.shadowMap->size);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin quads and open shapes cast from either side
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that lit surfaces do not shade
    // themselves through rounding. Too much of it would detach shadows from their objects.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadow.lightViewProj, 1, GL_FALSE, frame.lightViewProj.m);
    SetVec3(shadow.camPos, cam.position);
    SetVec3(shadow.camRight, cam.right);
    SetVec3(shadow.camUp, cam.up);
    SetVec3(shadow.camForward, cam.forward);
    for (const DrawBatch& b : shadowBatches) DrawMeshBatch(b, frame.shadowInstanceBase, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
  glViewport(0, 0, frame.width, frame.height);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(frame.fogColor.r, frame.fogColor.g, frame.fogColor.b, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // Lets through a fragment at exactly the cleared depth of 1, which GL_LESS would reject.
  glDepthFunc(GL_LEQUAL);
  // Meshes are wound counter-clockwise in the world's left-handed axes, which the view's
  // flip of z turns clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  glUseProgram(mesh.id);
  glUniformMatrix4fv(mesh.viewProj, 1, GL_FALSE, v.viewProjection.m);
  glUniformMatrix4fv(mesh.shadowMatrix, 1, GL_FALSE, frame.shadowMatrix.m);
  SetVec3(mesh.camPos, cam.position);
  SetVec3(mesh.camRight, cam.right);
  SetVec3(mesh.camUp, cam.up);
  SetVec3(mesh.camForward, cam.forward);
  SetVec3(mesh.lightDir, frame.lightDir);
  SetRgb(mesh.lightColor, frame.lightColor);
  SetRgb(mesh.ambient, frame.ambient);
  SetRgb(mesh.rimColor, frame.skyHorizon);
  SetRgb(mesh.fogColor, frame.fogColor);
  // The shader gets the start and the inverse of the span, which spares it a division: fog from 40
  // to 120 sends 40 and 0.0125. Gather makes sure the span is above zero.
  glUniform2f(mesh.fogRange, frame.fogStart, 1.0f / (frame.fogEnd - frame.fogStart));
  glUniform1f(mesh.normalOffset, frame.shadowTexel * 1.5f);
  glUniform1f(mesh.lodBias, softwareRasterizer ? -0.6f : 0.0f);
  // The texel size of the map, the strength, and a range that starts at 70% of the shadow
  // distance: 49 and 1 / 21, so (depth - 49) / 21 reaches 1 at 70, where the map's coverage ends.
  // Strength 0 turns shadows off with no second program.
  glUniform4f(mesh.shadowParams, 1.0f / static_cast<float>(frame.shadowMap->size),
              frame.shadows ? kShadowStrength : 0.0f, kShadowDistance * 0.7f, 1.0f / (kShadowDistance * 0.3f));
  glActiveTexture(GL_TEXTURE1);
  // Bound even with shadows off, because the mesh program's second sampler stays in place either
  // way. Unit 0 is left to DrawMeshBatch.
  glBindTexture(GL_TEXTURE_2D, frame.shadowMap->texture);

  // The loop stops at the first transparent batch and the rest is drawn after the sky, so it
  // counts on SortAndBatch placing the opaque batches first.
  size_t firstTransparent = batches.size();
  for (size_t i = 0; i < batches.size(); ++i) {
    if (batches[i].transparent) {
      firstTransparent = i;
      break;
    }
    DrawMeshBatch(batches[i], 0, false);
  }

  // The sky follows the opaque meshes and writes no depth, so the blended draws after it are still
  // tested against the meshes alone. Depth writes and culling stay off for those draws too.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky.id);
  SetVec3(sky.camRight, cam.right);
  SetVec3(sky.camUp, cam.up);
  SetVec3(sky.camForward, cam.forward);
  glUniform2f(sky.tanHalf, v.tanHalfX, v.tanHalfY);
  SetRgb(sky.skyTop, frame.skyTop);
  SetRgb(sky.skyHorizon, frame.skyHorizon);
  SetRgb(sky.fogColor, frame.fogColor);
  SetVec3(sky.sunDir, frame.lightDir);
  SetRgb(sky.sunColor, frame.lightColor);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;

  // Blending keeps the target's alpha at 1, so screenshots come out opaque.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  if (firstTransparent < batches.size()) {
    glUseProgram(mesh.id);
    // Blending mixes with what is already in the target, so these have to come after the opaque
    // meshes and the sky.
    for (size_t i = firstTransparent; i < batches.size(); ++i) DrawMeshBatch(batches[i], 0, false);
  }

  glUseProgram(quad.id);
  if (!textBatches.empty()) {
    // Text corners are in world space and depth testing is still on, so nearer opaque meshes hide
    // the text.
    glUniformMatrix4fv(quad.matrix, 1, GL_FALSE, v.viewProjection.m);
    DrawQuads(textBatches);
  }
  if (!uiBatches.empty()) {
    // UI lies over the scene whatever its depth. The matrix puts pixel (0, 0) at the bottom left.
    glDisable(GL_DEPTH_TEST);
    Mat4 ortho = Mat4::Ortho(0, static_cast<float>(frame.width), 0, static_cast<float>(frame.height), -1, 1);
    glUniformMatrix4fv(quad.matrix, 1, GL_FALSE, ortho.m);
    DrawQuads(uiBatches);
  }

  // Puts back the state other GL code may expect. The depth mask matters most, as a depth clear
  // does nothing while it is off.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glUseProgram(0);
}

bool Renderer::Impl::EnsureTarget(int width, int height) {
  // Repeated pictures of one size reuse the target. For a new size the old one is freed before the
  // limit is checked, so a refused size leaves no target behind.
  if (targetFbo && targetW == width && targetH == height) return true;
  FreeTarget();
  if (width > maxRenderbuffer || height > maxRenderbuffer) return false;
  glGenFramebuffers(1, &targetFbo);
  glGenRenderbuffers(1, &targetColor);
  glGenRenderbuffers(1, &targetDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, targetColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The error test catches a storage call that ran out of memory. targetW and targetH are set only
  // after success, so a failed target cannot pass for a usable one.
  if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
    FreeTarget();
    return false;
  }
  targetW = width;
  targetH = height;
  return true;
}

void Renderer::Impl::FreeTarget() {
  if (targetFbo) glDeleteFramebuffers(1, &targetFbo);
  if (targetColor) glDeleteRenderbuffers(1, &targetColor);
  if (targetDepth) glDeleteRenderbuffers(1, &targetDepth);
  targetFbo = targetColor = targetDepth = 0;
  targetW = targetH = 0;
}

// --- Public ---------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init(std::string* error) {
  if (impl_->ready) return true;
  if (!impl_->Init(error)) {
    // Renderer::Shutdown does nothing until ready is set, so the half-made objects are released
    // through Impl directly. After that Init can be tried again.
    impl_->Shutdown();
    return false;
  }
  return true;
}

void Renderer::Shutdown() {
  if (impl_->ready) impl_->Shutdown();
}

bool Renderer::initialized() const { return impl_->ready; }

void Renderer::RenderFrame(World& world, int width, int height) {
  if (!impl_->ready || width <= 0 || height <= 0) return;
  impl_->Gather(world, width, height);
  // 0 is the default framebuffer, the window. RedrawLastFrame accepts only frames drawn there.
  impl_->frame.fbo = 0;
  impl_->frame.width = width;
  impl_->frame.height = height;
  impl_->UploadFrame();
  impl_->Submit();
}

void Renderer::RedrawLastFrame() {
  // A width of 0 means there is no frame to repeat, either because none was drawn or because
  // RenderToPixels dropped it. After an off-screen picture the lists hold that picture's data, so
  // the window is left alone until the next RenderFrame.
  if (!impl_->ready || impl_->frame.width <= 0 || impl_->frame.fbo != 0) return;
  impl_->Submit();
}

void Renderer::Finish() {
  if (impl_->ready) glFinish();
}

bool Renderer::RenderToPixels(World& world, int width, int height, std::vector<uint8_t>& rgba) {
  Impl& r = *impl_;
  if (!r.ready || width <= 0 || height <= 0) return false;
  // Tried before Gather, so a refused size leaves the gathered frame and the caller's pixels as
  // they were.
  if (!r.EnsureTarget(width, height)) return false;
  r.Gather(world, width, height);
  r.frame.fbo = r.targetFbo;
  r.frame.width = width;
  r.frame.height = height;
  r.UploadFrame();
  r.Submit();
  const size_t stride = static_cast<size_t>(width) * 4;
  rgba.resize(stride * static_cast<size_t>(height));
  glBindFramebuffer(GL_FRAMEBUFFER, r.targetFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  bool ok = glGetError() == GL_NO_ERROR;
  // GL's rows start at the bottom.
  r.rowScratch.resize(stride);
  // Swaps rows from the outside in through one spare row. With height 5 it swaps 0 with 4 and 1
  // with 3, and the middle row stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[static_cast<size_t>(y) * stride];
    uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * stride];
    std::memcpy(r.rowScratch.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, r.rowScratch.data(), stride);
  }
  // 3840 x 2160 is 8294400 pixels, above the limit of 4194304, so the target and the large shadow
  // map are released. The frame may still point at that map, and setting the width to 0 keeps
  // RedrawLastFrame from drawing with it.
  if (static_cast<long>(width) * height > kKeepTargetPixels) {
    r.FreeTarget();
    r.FreeShadowMap(r.shadowLarge);
    r.frame.fbo = 0;
    r.frame.width = 0;
  }
  return ok;
}

const Renderer::Stats& Renderer::lastFrameStats() const { return impl_->stats; }

}  // namespace engine
