/*
 * Draws a world with OpenGL ES 3: FrameBuilder turns the world into a FrameDescription,
 * UploadFrame copies its instances and quads into GL buffers, and Submit issues the passes to the
 * window or an off-screen target. Impl owns the GL objects and the one frame record, which each
 * build overwrites. Init must succeed before anything is drawn, and the context must be current
 * for each call that touches GL. Within a frame the order is build, upload, submit, since the
 * uploaded offsets and the chosen shadow map belong to the frame just built. Window frames are
 * also paced by a ring of fences, while pictures read back to memory are not.
 */
#include "engine/render/gl/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/FrameBuilder.h"
#include "engine/render/MipChain.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/gl/Shaders.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

using render::DrawBatch;
using render::FrameBuilder;
using render::Mat4;
using render::QuadVertex;
using render::View;

constexpr float kShadowStrength = 0.85f;  // shadowed ground keeps a little sun: softer look
constexpr float kShadowFadeFrom = 0.7f;   // share of the shadow distance where shadows start to fade
// Must equal the number of ProceduralTexture values, None to Glow: PrepareAssets casts 0 to 7 to
// that enum, and DrawMeshBatch uses a material's value as the index into the textures.
constexpr int kTextureKinds = 8;
// 12 floats make 48 bytes, read as three rows of 16 by PointInstanceRows.
constexpr size_t kInstanceBytes = render::kInstanceFloats * sizeof(float);
// Targets above this many pixels (big screenshots) are freed after use.
constexpr long kKeepTargetPixels = 2048L * 2048L;
// How long a frame waits for the frame before last before it goes on regardless.
#ifdef __EMSCRIPTEN__
// A page may not wait for the GPU (WebGL caps the wait at zero): the fence is only polled.
constexpr GLuint64 kFenceTimeoutNs = 0;
#else
constexpr GLuint64 kFenceTimeoutNs = 1'000'000'000;
#endif

// A zero texture means the map does not exist yet; ShadowMapFor relies on that to decide whether
// the large one has to be made.
struct ShadowMap {
  GLuint fbo = 0, texture = 0;
  int size = 0;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

// The GL copy of one interface page. Version and shape are those of the last upload, and
// PageTexture compares them with the live page to tell whether the copy is stale.
struct UiPage {
  GLuint texture = 0;
  uint32_t version = 0;
  int width = 0, height = 0, channels = 0;
};

// Gives 0 on failure, with the driver's log in `error` when the caller passed one. The failed
// shader is deleted here, so the caller has nothing to free.
GLuint CompileShader(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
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
  // A shader still attached to a program is only marked for deletion and goes with the program, so
  // both can be let go whether or not the link worked.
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

// Points the instanced attributes (the model matrix's three rows, locations 3 to 5) at
// `offset` bytes into the bound instance buffer.
void PointInstanceRows(uintptr_t offset) {
  // glVertexAttribPointer records the buffer bound at the time of the call in the bound vertex
  // array, so the caller must have bound both the mesh's array and the instance buffer.
  for (GLuint r = 0; r < 3; ++r)
    glVertexAttribPointer(3 + r, 4, GL_FLOAT, GL_FALSE, kInstanceBytes, reinterpret_cast<void*>(offset + r * 16));
}

}  // namespace

// Handles are 0 while their object does not exist, which lets Shutdown run on a half-finished
// set-up.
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

  FrameBuilder builder;
  render::FrameDescription frame;
  const ShadowMap* shadowMap = nullptr;  // the one `frame` was built for

  // Indexed by MeshSet slot, the number a DrawBatch carries in `mesh`.
  std::vector<GpuMesh> meshes;
  std::array<GLuint, kTextureKinds> textures{};
  GLuint white = 0;
  // Holds no attributes; it is bound for the sky, which is drawn as three vertices without a
  // buffer.
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  // In bytes. It must be above zero before the first upload, because UploadFrame grows it by
  // doubling and zero would never grow.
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
  // Indexed by interface page id; ids not drawn yet leave empty entries.
  std::vector<UiPage> uiPages;
#ifdef __EMSCRIPTEN__
  std::vector<unsigned char> uiExpanded;  // a coverage page as RGBA, kept between uploads
#endif
  GLint maxRenderbuffer = 0;
  // A ring with one fence per window frame in flight. `nextFence` is the slot to be used next,
  // which is also the oldest frame still recorded.
  std::array<GLsync, kMaxFramesInFlight> fences{};
  size_t nextFence = 0;
  std::vector<uint8_t> rowScratch;
  // Made by PrepareAssets, consumed (and freed) by Init.
  struct PreparedTexture {
    render::TexturePixels pixels;
    std::vector<render::MipLevel> mips;
  };
  std::vector<PreparedTexture> prepared;

  void PrepareAssets();
  bool Init(std::string* error);
  void Shutdown();
  bool MakePrograms(std::string* error);
  void MakeMeshes();
  void MakeTextures();
  bool MakeShadowMap(ShadowMap& map, int size, std::string* error);
  void FreeShadowMap(ShadowMap& map);
  GpuMesh Upload(const render::MeshData& data);

  const ShadowMap& ShadowMapFor(int width, int height);
  void Build(World& world, int width, int height);
  GLuint PageTexture(int id);
  void UploadFrame();
  void Submit(GLuint fbo);
  void DrawMeshBatch(const DrawBatch& b, uint32_t instanceBase, bool shadowPass);
  void DrawQuads(const std::vector<render::QuadBatch>& list);
  void WaitForFrameBeforeLast();
  void FenceFrame();
  void FreeFences();
  bool EnsureTarget(int width, int height);
  void FreeTarget();
};

// --- Set-up ---------------------------------------------------------------------------

bool Renderer::Impl::MakePrograms(std::string* error) {
  namespace sh = render::shaders;
  // Each program is linked only if the one before it was, so a non-zero quad.id proves that all
  // four exist. Programs linked before a failure stay in their fields for Shutdown to delete.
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
  // Sampler units are part of a program's state, so setting them once is enough: unit 0 for the
  // surface texture, unit 1 for the shadow map. DrawMeshBatch, DrawQuads and Submit bind to these
  // same units.
  glUseProgram(mesh.id);
  glUniform1i(mesh.texture, 0);
  glUniform1i(mesh.shadowMap, 1);
  glUseProgram(quad.id);
  glUniform1i(quad.texture, 0);
  glUseProgram(0);
  return true;
}

// Records the whole vertex layout in one vertex array, so that a draw only has to bind it and move
// the instance rows. The instance buffer must already exist, since the array refers to it.
GpuMesh Renderer::Impl::Upload(const render::MeshData& data) {
  GpuMesh m;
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
  for (GLuint r = 0; r < 3; ++r) {
    glEnableVertexAttribArray(3 + r);
    // A divisor of 1 advances the model matrix rows once per instance instead of once per vertex.
    glVertexAttribDivisor(3 + r, 1);
  }
  PointInstanceRows(0);
  // The index buffer binding is stored in the bound vertex array, so it has to be made before the
  // array is unbound below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return m;
}

// Makes meshes and texture pixels on the CPU without any GL call, so it can run before a context
// exists. A second call finds `prepared` filled and does no work again, which is why Init can call
// it unconditionally.
void Renderer::Impl::PrepareAssets() {
  render::MeshSet& set = builder.meshes();
  if (set.size() && set.Data(0).vertices.empty()) set = render::MeshSet();  // released by an earlier Init
  if (!prepared.empty()) return;
  prepared.resize(kTextureKinds);
  for (int k = 0; k < kTextureKinds; ++k) {
    PreparedTexture& t = prepared[static_cast<size_t>(k)];
    t.pixels = render::GenerateTexture(static_cast<ProceduralTexture>(k));
    // The 1x1 neutral texel has no smaller levels; MakeTextures makes the same width test when it
    // picks the filter.
    if (t.pixels.width > 1) render::BuildMipChain(t.pixels.width, t.pixels.height, t.pixels.rgba, t.mips);
  }
}

void Renderer::Impl::MakeMeshes() {
  render::MeshSet& set = builder.meshes();
  // Appends in slot order to a list that Shutdown leaves empty, which keeps the index in `meshes`
  // equal to the slot number.
  for (uint32_t slot = 0; slot < set.size(); ++slot) meshes.push_back(Upload(set.Data(slot)));
  // The GPU has its copy; the builder keeps only what culling needs.
  set.ReleaseData();
}

// Consumes `prepared`, so PrepareAssets must have run first. `maxAniso` stays 0 when the extension
// is absent or the rasteriser is a software one, and then the anisotropy setting is skipped.
void Renderer::Impl::MakeTextures() {
  float maxAniso = 0;
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 && !softwareRasterizer)
      glGetFloatv(0x84FF, &maxAniso);
  }
  for (int k = 0; k < kTextureKinds; ++k) {
    const render::TexturePixels& px = prepared[static_cast<size_t>(k)].pixels;
    const std::vector<render::MipLevel>& levels = prepared[static_cast<size_t>(k)].mips;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    GLint wrap = px.clampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (px.width > 1) {
      for (size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, levels[i].rgba.data());
      // `levels` starts at level 1, so its size is also the number of the last level: a picture
      // 256 wide has the eight levels 128 down to 1, and the maximum level is 8.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      // The track recedes at a grazing angle; without anisotropy its sleepers blur early.
      if (maxAniso > 1) glTexParameterf(GL_TEXTURE_2D, 0x84FE, std::min(maxAniso, 8.0f));
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    textures[static_cast<size_t>(k)] = t;
  }
  prepared.clear();  // the GPU has them now
  prepared.shrink_to_fit();
  // Stands in wherever a quad has no page texture: sampling it gives plain white, which leaves the
  // vertex colour to decide the look.
  const uint8_t whitePx[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePx);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Makes a depth-only framebuffer whose texture the mesh shader samples. On failure the map is
// emptied again, so for the large map the next big frame tries once more.
bool Renderer::Impl::MakeShadowMap(ShadowMap& map, int size, std::string* error) {
  map.size = size;
  glGenTextures(1, &map.texture);
  glBindTexture(GL_TEXTURE_2D, map.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a sample returns the outcome of the depth test instead of the depth. ES
  // 3.0 also needs it for linear filtering here: a depth texture with linear filters and no
  // comparison counts as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &map.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
  // There is no colour attachment, so colour writes and reads are switched off for this
  // framebuffer.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "no depth texture for shadows (framebuffer status " + std::to_string(status) + ")";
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

// The order matters: the instance buffer comes before the meshes, whose vertex arrays point at it,
// and the prepared assets before the meshes and textures that use them up. A false return may
// leave some objects made; Renderer::Init then calls Shutdown to release them.
bool Renderer::Impl::Init(std::string* error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    if (error) *error = "no current GL context";
    return false;
  }
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  // An ES 2 context does not know GL_MAJOR_VERSION: the query raises an error and leaves `major`
  // at 0, so either half of the test turns it away.
  if (glGetError() != GL_NO_ERROR || major < 3) {
    if (error) *error = std::string("needs OpenGL ES 3.0, the context is ") + version;
    return false;
  }
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string renderer = name ? name : "";
  // Recognised by the renderer's name only. The result turns anisotropic filtering off in
  // MakeTextures and a sharper LOD bias on in Submit.
  softwareRasterizer = renderer.find("llvmpipe") != std::string::npos ||
                       renderer.find("softpipe") != std::string::npos ||
                       renderer.find("SwiftShader") != std::string::npos;
  if (!MakePrograms(error)) return false;
  glGenBuffers(1, &instanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Room for 2048 instances of 48 bytes, 98304 bytes, before UploadFrame has to double it.
  instanceCapacity = 2048 * kInstanceBytes;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
  PrepareAssets();
  MakeMeshes();
  MakeTextures();
  if (!MakeShadowMap(shadowSmall, FrameBuilder::kShadowMapSmall, error)) return false;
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
  // Normalised: the colour bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, rgba)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  frame.materials.reserve(64);
  frame.instances.reserve(2048 * render::kInstanceFloats);
  frame.batches.reserve(256);
  frame.shadowBatches.reserve(256);
  // GL keeps an error until it is asked for, so this one check covers the buffer, texture and
  // vertex array calls above.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "GL error " + std::to_string(err) + " while setting up";
    return false;
  }
  ready = true;
  return true;
}

// Works on a complete or a partial set-up and puts handles and capacities back to zero, so that a
// later Init starts afresh. The frame description is plain data and stays readable afterwards.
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
  FreeFences();
  shadowMap = nullptr;
  ready = false;
}

// --- Submitting -----------------------------------------------------------------------

const ShadowMap& Renderer::Impl::ShadowMapFor(int width, int height) {
  // The large map is made on first need. If that fails the frame falls back to the small one, so
  // callers must take the edge from the returned map and not from the size they asked for.
  if (FrameBuilder::ShadowMapSizeFor(width, height) == FrameBuilder::kShadowMapLarge &&
      (shadowLarge.texture || MakeShadowMap(shadowLarge, FrameBuilder::kShadowMapLarge, nullptr)))
    return shadowLarge;
  return shadowSmall;
}

void Renderer::Impl::Build(World& world, int width, int height) {
  // The map is chosen first because the builder fits the shadow matrices to its edge. Submit later
  // draws into and samples this same map through the pointer.
  shadowMap = &ShadowMapFor(width, height);
  builder.Build(world, width, height, shadowMap->size, frame);
}

// Gives the texture for an interface page, uploading it only when its version or shape differs
// from the last upload. It binds on the active texture unit, so DrawQuads selects unit 0
// beforehand; on unit 1 it would displace the shadow map.
GLuint Renderer::Impl::PageTexture(int id) {
  // The builder has already turned pages that cannot be drawn into the white texel.
  const UiTexture* page = id != render::kWhitePage ? GetUiTexture(id) : nullptr;
  if (!page) return white;
  if (static_cast<size_t>(id) >= uiPages.size()) uiPages.resize(static_cast<size_t>(id) + 1);
  UiPage& p = uiPages[static_cast<size_t>(id)];
  if (p.texture && p.version == page->version && p.width == page->width && p.height == page->height &&
      p.channels == page->channels)
    return p.texture;
  if (!p.texture) glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  // Page rows are tightly packed. With GL's default alignment of 4, a one-channel page 5 texels
  // wide would be read as if each row took 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Storage of the same shape is overwritten in place. A new entry has zero channels and so does
  // not match a one- or four-channel page, which sends its first upload through the branch that
  // allocates storage and sets the filters.
  bool sameShape = p.width == page->width && p.height == page->height && p.channels == page->channels;
#ifdef __EMSCRIPTEN__
  // WebGL has no texture swizzle: a coverage page goes up as white with the coverage as
  // its alpha, which is what the swizzle below makes of it elsewhere.
  const unsigned char* pixels = page->pixels.data();
  if (page->channels == 1) {
    uiExpanded.resize(page->pixels.size() * 4);
    for (size_t i = 0; i < page->pixels.size(); ++i) {
      // A coverage of 128 becomes 255, 255, 255, 128.
      uiExpanded[i * 4] = uiExpanded[i * 4 + 1] = uiExpanded[i * 4 + 2] = 255;
      uiExpanded[i * 4 + 3] = page->pixels[i];
    }
    pixels = uiExpanded.data();
  }
  if (sameShape) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page->width, page->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page->width, page->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
#else
  GLenum format = page->channels == 1 ? GL_RED : GL_RGBA;
  if (sameShape) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page->width, page->height, format, GL_UNSIGNED_BYTE, page->pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, page->channels == 1 ? GL_R8 : GL_RGBA8, page->width, page->height, 0, format,
                 GL_UNSIGNED_BYTE, page->pixels.data());
    // The default minifying filter expects mipmaps, and a page has only level 0; without this the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The swizzle is set for both kinds because one texture object can change from coverage to
    // colour, and the coverage mapping would otherwise remain on it.
    bool coverage = page->channels == 1;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, coverage ? GL_ONE : GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, coverage ? GL_ONE : GL_GREEN);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, coverage ? GL_ONE : GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, coverage ? GL_RED : GL_ALPHA);
  }
#endif
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  p.version = page->version;
  p.width = page->width;
  p.height = page->height;
  p.channels = page->channels;
  return p.texture;
}

// Must run between Build and Submit: it places the scene's and the shadow pass's instances in one
// buffer, and the quads of texts and interface in another, where the batches' offsets expect them.
void Renderer::Impl::UploadFrame() {
  size_t bytes = frame.instances.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  while (instanceCapacity < bytes) instanceCapacity *= 2;
  // A fresh store each frame: the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());

  size_t quadBytes = frame.quadVertices.size() * sizeof(QuadVertex);
  if (quadBytes) {
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    // Doubling avoids a larger store for each small growth. A quad takes 4 vertices of 24 bytes,
    // 96 in all: with room for 100 quads (9600 bytes) and 101 needed (9696), the store becomes
    // 19200.
    if (quadBytes > quadVboCapacity) quadVboCapacity = std::max(quadBytes, quadVboCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quadBytes), frame.quadVertices.data());
    auto quads = static_cast<uint32_t>(frame.quadVertices.size() / 4);
    // The index pattern does not depend on the frame, so the buffer is rewritten only when more
    // quads appear than it covers. It starts at 1024 quads or more and at least doubles after
    // that.
    if (quads > quadIndexCapacity) {
      uint32_t cap = std::max<uint32_t>(quads, std::max<uint32_t>(1024, quadIndexCapacity * 2));
      std::vector<uint32_t> idx(static_cast<size_t>(cap) * 6);
      for (uint32_t q = 0; q < cap; ++q) {
        uint32_t b = q * 4;
        uint32_t* o = &idx[static_cast<size_t>(q) * 6];
        // Two triangles share the diagonal from the first to the third corner: quad 2 owns
        // vertices 8 to 11 and gets 8, 9, 10 and 8, 10, 11.
        o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
      }
      // The index buffer is reached through the vertex array that records it; without this bind
      // the data would not go to quadIbo.
      glBindVertexArray(quadVao);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
      glBindVertexArray(0);
      quadIndexCapacity = cap;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Draws one run of instances that share mesh and material. `instanceBase` is 0 for the scene and
// shadowInstanceBase for the shadow pass, whose batches count from the start of their own part.
// The caller must have the matching program in use.
void Renderer::Impl::DrawMeshBatch(const DrawBatch& b, uint32_t instanceBase, bool shadowPass) {
  const GpuMesh& m = meshes[b.mesh];
  const render::FrameMaterial& mat = frame.materials[b.material];
  if (shadowPass) {
    // The shadow pass needs only the bend from the material, so that a shadow follows the same
    // curve as the mesh casting it.
    glUniform2f(shadow.bend, mat.bend.x, mat.bend.y);
  } else {
    glUniform4f(mesh.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    SetRgb(mesh.tint, mat.tint);
    SetRgb(mesh.emission, mat.emission);
    glUniform1f(mesh.specular, mat.specular);
    glUniform1f(mesh.unlit, mat.unlit ? 1.0f : 0.0f);
    glUniform2f(mesh.texScale, mat.texScale.x, mat.texScale.y);
    glUniform2f(mesh.bend, mat.bend.x, mat.bend.y);
    // Submit leaves unit 1 active after binding the shadow map, so unit 0 has to be selected
    // before the surface texture is bound.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[static_cast<size_t>(mat.texture) % kTextureKinds]);
    // A mirroring transform reverses the winding on screen; without the switch, culling would
    // remove the front faces of such meshes.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
  }
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // ES 3.0 has no first-instance argument, so the attribute pointers are moved instead. With a
  // base of 100 and a batch starting at 5, the rows begin at 105 * 48 = 5040 bytes.
  PointInstanceRows(static_cast<uintptr_t>(instanceBase + b.first) * kInstanceBytes);
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
}

void Renderer::Impl::DrawQuads(const std::vector<render::QuadBatch>& list) {
  if (list.empty()) return;
  glBindVertexArray(quadVao);
  glActiveTexture(GL_TEXTURE0);
  for (const render::QuadBatch& b : list) {
    glBindTexture(GL_TEXTURE_2D, PageTexture(b.page));
    // The offset is in bytes, with 6 indices of 4 bytes per quad: a batch starting at quad 10
    // reads from byte 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * 6 * sizeof(uint32_t)));
  }
}

// Draws the uploaded frame: shadow map, opaque meshes, sky, transparent meshes, 3D texts,
// interface. Each pass counts on the GL state left by the one before, so moving a pass means
// checking blending, depth writes and culling again.
void Renderer::Impl::Submit(GLuint fbo) {
  const View& v = frame.view;
  const render::Pose& cam = v.pose;

  if (frame.shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->fbo);
    glViewport(0, 0, shadowMap->size, shadowMap->size);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin quads and open shapes cast from either side
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The depth mask also governs glClear: with it off, the clear would leave the last frame's
    // shadows in the map.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, so that a lit surface does not shadow
    // itself through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadow.lightViewProj, 1, GL_FALSE, frame.lightViewProj.m);
    SetVec3(shadow.camPos, cam.position);
    SetVec3(shadow.camRight, cam.right);
    SetVec3(shadow.camUp, cam.up);
    SetVec3(shadow.camForward, cam.forward);
    for (const DrawBatch& b : frame.shadowBatches) DrawMeshBatch(b, frame.shadowInstanceBase, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, frame.width, frame.height);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(frame.fogColor.r, frame.fogColor.g, frame.fogColor.b, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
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
  // Passes the start and the reciprocal of the length: the look's default range of 120 to 330
  // gives 120 and 1/210.
  glUniform2f(mesh.fogRange, frame.fogStart, 1.0f / (frame.fogEnd - frame.fogStart));
  // One and a half shadow texels in world units, so the offset follows the resolution of the map:
  // a texel of 0.1 units gives 0.15.
  glUniform1f(mesh.normalOffset, frame.shadowTexel * 1.5f);
  glUniform1f(mesh.lodBias, softwareRasterizer ? -0.6f : 0.0f);
  // Holds the size of one texel in texture coordinates, the strength, the fade's start and the
  // reciprocal of its length. With a shadow distance of 70 the fade starts at 49 and runs over 21
  // units. Without a shadow pass the strength is 0, because the map may still hold an earlier
  // frame.
  glUniform4f(mesh.shadowParams, 1.0f / static_cast<float>(shadowMap->size), frame.shadows ? kShadowStrength : 0.0f,
              kShadowFadeFrom * render::kShadowDistance, 1.0f / ((1 - kShadowFadeFrom) * render::kShadowDistance));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap->texture);

  // The builder puts opaque batches first, so the first transparent one splits the list. When
  // there is none this stays at the list's size and the transparent loop is skipped.
  size_t firstTransparent = frame.batches.size();
  for (size_t i = 0; i < frame.batches.size(); ++i) {
    if (frame.batches[i].transparent) {
      firstTransparent = i;
      break;
    }
    DrawMeshBatch(frame.batches[i], 0, false);
  }

  // Depth writes stay off from here until the end: the sky and blended surfaces are tested against
  // the opaque depth but do not hide what is drawn after them. Culling stays off too, so
  // transparent meshes show both sides.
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

  // Blending keeps the target's alpha at 1, so screenshots come out opaque.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  if (firstTransparent < frame.batches.size()) {
    // Uniforms belong to the program, so the camera, light and fog values set for the opaque
    // meshes still hold, and the shadow map is still bound to unit 1.
    glUseProgram(mesh.id);
    for (size_t i = firstTransparent; i < frame.batches.size(); ++i) DrawMeshBatch(frame.batches[i], 0, false);
  }

  glUseProgram(quad.id);
  // The texts use the scene's matrix with the depth test still on, so nearer opaque geometry hides
  // them.
  if (!frame.textBatches.empty()) {
    glUniformMatrix4fv(quad.matrix, 1, GL_FALSE, v.viewProjection.m);
    DrawQuads(frame.textBatches);
  }
  if (!frame.uiBatches.empty()) {
    // The interface ignores depth; its batches cover one another in list order.
    glDisable(GL_DEPTH_TEST);
    // Maps pixels, with the origin at the bottom left, to clip space: on a target 800 wide, x =
    // 400 lands at 0 and x = 800 at 1.
    Mat4 ortho = Mat4::Ortho(0, static_cast<float>(frame.width), 0, static_cast<float>(frame.height), -1, 1);
    glUniformMatrix4fv(quad.matrix, 1, GL_FALSE, ortho.m);
    DrawQuads(frame.uiBatches);
  }

  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glUseProgram(0);
}

// Limits how far the CPU runs ahead of the GPU by waiting on the oldest fence in the ring. The
// slot is empty during the first frames, and then there is nothing to wait for. The outcome of the
// wait is ignored, so a timeout lets the frame go on.
void Renderer::Impl::WaitForFrameBeforeLast() {
  GLsync& f = fences[nextFence];
  if (!f) return;
  // The flush bit sends the fence to the GPU if it is still queued; otherwise the wait could run
  // to its timeout for nothing.
  glClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceTimeoutNs);
  glDeleteSync(f);
  f = nullptr;
}

// Must follow WaitForFrameBeforeLast in the same frame: that call has emptied this slot, and
// storing over a live fence would leak it.
void Renderer::Impl::FenceFrame() {
  fences[nextFence] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  nextFence = (nextFence + 1) % fences.size();
}

void Renderer::Impl::FreeFences() {
  for (GLsync& f : fences)
    if (f) glDeleteSync(f), f = nullptr;
  nextFence = 0;
}

// Keeps the off-screen target while the size stays the same and otherwise replaces it. After a
// failure no target is left, not even the earlier one.
bool Renderer::Impl::EnsureTarget(int width, int height) {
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
  // The storage calls report running out of memory only through glGetError, so the framebuffer
  // status alone is not enough.
  if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
    FreeTarget();
    return false;
  }
  // Recorded only on success, so the early return above cannot match a size that was never
  // allocated.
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

// Deletes GL objects when initialised, so the context must still be current at that point.
Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init(std::string* error) {
  if (impl_->ready) return true;
  if (!impl_->Init(error)) {
    // Calls the Impl's Shutdown directly: Renderer::Shutdown does nothing until `ready` is set,
    // and a failed Init has not set it.
    impl_->Shutdown();
    return false;
  }
  return true;
}

void Renderer::Shutdown() {
  if (impl_->ready) impl_->Shutdown();
}

bool Renderer::initialized() const { return impl_->ready; }

void Renderer::PrepareAssets() {
  // Once initialised the assets live on the GPU, and preparing them again would only fill memory
  // that nothing takes over.
  if (!impl_->ready) impl_->PrepareAssets();
}

// Draws to the default framebuffer. Without a successful Init, or with an empty size as for a
// minimised window, it returns at once and lastFrame keeps the previous frame.
void Renderer::RenderFrame(World& world, int width, int height) {
  Impl& r = *impl_;
  if (!r.ready || width <= 0 || height <= 0) return;
  r.WaitForFrameBeforeLast();
  r.Build(world, width, height);
  r.UploadFrame();
  r.Submit(0);
  r.FenceFrame();
}

void Renderer::Finish() {
  if (impl_->ready) glFinish();
}

// Draws off-screen and reads the picture back with its top row first. It uses no fence, because
// glReadPixels into memory waits for the drawing to finish. An early false leaves `rgba`
// untouched, while a GL error found after the read returns false with `rgba` already resized. The
// frame also replaces what lastFrame and lastFrameStats report.
bool Renderer::RenderToPixels(World& world, int width, int height, std::vector<uint8_t>& rgba) {
  Impl& r = *impl_;
  if (!r.ready || width <= 0 || height <= 0) return false;
  if (!r.EnsureTarget(width, height)) return false;
  r.Build(world, width, height);
  r.UploadFrame();
  r.Submit(r.targetFbo);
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
  // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and rows 1 and 3 change
  // places, and row 2 stays where it is.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[static_cast<size_t>(y) * stride];
    uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * stride];
    std::memcpy(r.rowScratch.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, r.rowScratch.data(), stride);
  }
  // The limit is 4194304 pixels: a 1920x1080 target (2073600) is kept for the next picture, a
  // 3840x2160 one (8294400) is freed.
  if (static_cast<long>(width) * height > kKeepTargetPixels) {
    r.FreeTarget();
    r.FreeShadowMap(r.shadowLarge);
    // The pointer may refer to the map just emptied; the next Build sets it again before anything
    // reads it.
    r.shadowMap = nullptr;
  }
  return ok;
}

// The overlay is not owned, so it must outlive the frames drawn with it or be cleared by passing
// null.
void Renderer::SetOverlay(UiOverlay* overlay) { impl_->builder.SetOverlay(overlay); }

// Refers into the one frame record, so the numbers change with the next frame or off-screen
// picture; copy them to keep them.
const Renderer::Stats& Renderer::lastFrameStats() const { return impl_->frame.counts; }

const render::FrameDescription& Renderer::lastFrame() const { return impl_->frame; }

}  // namespace engine
