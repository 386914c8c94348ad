// The floor the renderer is measured against: a bare SDL2 + OpenGL ES 3 loop with no
// engine, no scene and no game. One lit, textured, fogged shader like the game's mesh
// shader; the screen cut into bands, one draw each, that together make the asked number
// of draws and triangles; at most two frames queued to the driver, as the game does.
//
//   brisko_bare_loop --draws D --triangles T [--frames N] [--width W] [--height H]
//
// Prints "bare: ..." lines: frame times, time from process start to the first presented
// frame, and resident memory after 1000 frames, half-way and at the end.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Set during static initialisation, before main, so the first-frame time also covers SDL, context,
// shader and mesh setup.
const Clock::time_point gProcessStart = Clock::now();

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Reads the second field of statm, the resident pages, and scales it by the page size in KB: 2560
// pages of 4096 bytes give 10240. A failed read gives 0, which main treats as no sample.
long ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The #version line must be the very first thing in the source, so the raw string opens directly
// on it.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewProj;
uniform vec4 u_offset;
out vec3 v_normal;
out vec2 v_uv;
out float v_depth;
void main() {
  vec3 p = a_position + u_offset.xyz;
  v_normal = a_normal;
  v_uv = a_uv;
  v_depth = p.z;
  gl_Position = u_viewProj * vec4(p, 1.0);
}
)";

// The mesh has one normal and one depth, so every pixel gets the same light and fog: the dot
// product is 0.88, light about 0.93, and depth 0.5 gives fog (0.5 - 0.2) * 0.8 = 0.24.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
in float v_depth;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_lightDir;
uniform vec3 u_fogColor;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  float light = 0.45 + 0.55 * max(dot(normalize(v_normal), u_lightDir), 0.0);
  vec3 c = u_color.rgb * t.rgb * light;
  float fog = clamp((v_depth - 0.2) * 0.8, 0.0, 1.0);
  o_color = vec4(mix(c, u_fogColor, fog), 1.0);
}
)";

// Ends the process with the driver's log on a compile error, so callers never handle a failed
// shader.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "bare_loop: shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

// Eight packed floats, 32 bytes; the attribute offsets 12 and 24 in main depend on this order.
struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};

}  // namespace

int main(int argc, char** argv) {
  int draws = 70, triangles = 100000, width = 540, height = 960;
  long frames = 10000;
  // Flags are read in pairs. A value that is not a number reads as 0 and is raised to 1, so the
  // divisions by draws and width below never meet zero.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const long value = std::atol(argv[i + 1]);
    if (flag == "--draws")
      draws = static_cast<int>(std::max(1L, value));
    else if (flag == "--triangles")
      triangles = static_cast<int>(std::max(1L, value));
    else if (flag == "--frames")
      frames = std::max(1L, value);
    else if (flag == "--width")
      width = static_cast<int>(std::max(1L, value));
    else if (flag == "--height")
      height = static_cast<int>(std::max(1L, value));
    else {
      std::fprintf(stderr, "bare_loop: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_loop: %s\n", SDL_GetError());
    return 1;
  }
  // SDL applies these attributes when it creates the window and context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare_loop: %s\n", SDL_GetError());
    return 1;
  }
  // Asks for swaps that do not wait for the display, or its refresh rate would set the frame
  // times.
  SDL_GL_SetSwapInterval(0);

  GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program);
  glUseProgram(program);
  const GLint viewProj = glGetUniformLocation(program, "u_viewProj");
  const GLint offset = glGetUniformLocation(program, "u_offset");
  const GLint color = glGetUniformLocation(program, "u_color");
  glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
  glUniform3f(glGetUniformLocation(program, "u_lightDir"), 0.3f, 0.8f, -0.5f);
  glUniform3f(glGetUniformLocation(program, "u_fogColor"), 0.8f, 0.9f, 1.0f);
  // With an identity matrix, mesh positions are already clip coordinates, from -1 to 1.
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(viewProj, 1, GL_FALSE, identity);

  // One band of the screen in a grid of near-square cells: band i of `draws` is this mesh
  // moved up. Each draw takes its share of the triangles (the last one what is left), so
  // the screen is covered once by exactly the asked draws and triangles.
  const int perDraw = (triangles + draws - 1) / draws;
  // Rounded up so the mesh holds enough triangles for the largest draw: 100000 triangles in 70
  // draws give 1429 per draw and 715 quads.
  const int quads = (perDraw + 1) / 2;
  const float bandHeight = 2.0f / static_cast<float>(draws);
  const double bandPixelsHigh = static_cast<double>(height) / draws;
  // Square cells need rows / cols to equal band height / width, and rows * cols is about quads,
  // hence the root. For 715 quads in a 540 by 13.7 pixel band that is 4.26, so 4 rows and 179
  // columns. At least one row keeps the next division valid.
  const int rows = std::max(1, static_cast<int>(std::lround(std::sqrt(quads * bandPixelsHigh / width))));
  const int cols = (quads + rows - 1) / rows;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      const float x = -1 + 2 * static_cast<float>(c) / static_cast<float>(cols);
      // The mesh is the lowest band, starting at -1; u_offset lifts it by d * bandHeight for draw
      // d.
      const float y = -1 + bandHeight * static_cast<float>(r) / static_cast<float>(rows);
      vertices.push_back({x, y, 0.5f, 0, 0.6f, -0.8f, static_cast<float>(c) / static_cast<float>(cols) * 4,
                          static_cast<float>(r) / static_cast<float>(rows)});
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Each row has cols + 1 vertices, so adding that to the lower-left corner b gives the vertex
      // directly above it.
      const auto b = static_cast<uint32_t>(r * (cols + 1) + c), up = b + static_cast<uint32_t>(cols + 1);
      // Both triangles run counter-clockwise, GL's default front face; the other order would be
      // culled and nothing drawn.
      for (uint32_t i : {b, b + 1, up, up, b + 1, up + 1}) indices.push_back(i);
    }
  GLuint vao = 0, vbo = 0, ibo = 0;
  glGenVertexArrays(1, &vao);
  // Bound first because it records the index buffer and attribute setup that follow, so the frame
  // loop binds none of them again.
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));

  // A 256x256 checker with its mip levels, as the game's textures are.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  std::vector<uint8_t> pixels;
  // Runs down to 1x1, nine levels in all; the mipmap filter below needs the full chain for the
  // texture to be complete.
  for (int level = 0, size = 256; size >= 1; ++level, size /= 2) {
    pixels.assign(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (((x * 8 / size) + (y * 8 / size)) % 2) std::memset(&pixels[(static_cast<size_t>(y) * size + x) * 4], 90, 3);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);

  std::vector<double> frameMs;
  // Reserved up front so that no reallocation lands inside a timed frame.
  frameMs.reserve(static_cast<size_t>(frames));
  GLsync fences[2] = {nullptr, nullptr};
  double firstFrameMs = 0;
  long residentEarly = 0, residentHalf = 0;
  Clock::time_point last = Clock::now();
  for (long f = 0; f < frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    // The slot still holds the fence of frame f - 2, so frame 5 waits for frame 3 and only frame 4
    // can still be queued. The wait gives up after one second.
    GLsync& fence = fences[f % 2];
    if (fence) {
      glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
      glDeleteSync(fence);
    }
    glViewport(0, 0, width, height);
    glClearColor(0.8f, 0.9f, 1.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int left = triangles;
    // With the default counts, 69 draws take 1429 triangles and the last takes the remaining 1399.
    // Each starts at index 0, as all share one mesh.
    for (int d = 0; d < draws && left > 0; ++d) {
      const int count = std::min(perDraw, left);
      left -= count;
      glUniform4f(offset, 0, static_cast<float>(d) * bandHeight, 0, 0);
      glUniform4f(color, 0.5f + 0.5f * static_cast<float>(d % 3) / 2, 0.6f, 0.4f, 1);
      glDrawElements(GL_TRIANGLES, count * 3, GL_UNSIGNED_INT, nullptr);
    }
    // Placed after the draws so that it signals once they are done; the reference stores it back
    // in the slot.
    fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    SDL_GL_SwapWindow(window);
    const Clock::time_point now = Clock::now();
    // The first frame carries the setup cost and is kept out of the samples, so N frames give N -
    // 1 of them.
    if (f == 0)
      firstFrameMs = MsSince(gProcessStart);
    else
      frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (f + 1 == 1000) residentEarly = ResidentKb();
    if (f + 1 == frames / 2) residentHalf = ResidentKb();
  }
  const long residentEnd = ResidentKb();
  // Runs under 1000 frames have no early sample, so the end figure stands in.
  if (residentEarly == 0) residentEarly = residentEnd;
  std::sort(frameMs.begin(), frameMs.end());
  // Nearest rank in the sorted samples: of 9999, the median is index 4999 and p99 index 9898.
  auto at = [&](double share) {
    return frameMs.empty() ? 0.0 : frameMs[static_cast<size_t>(share * static_cast<double>(frameMs.size() - 1) + 0.5)];
  };
  // bench/render_bench.cpp matches the wording of these lines with sscanf and requires the first
  // four, so change both together.
  std::printf("bare: %ld frames, frame time median %.2f ms, p99 %.2f ms, max %.2f ms\n", frames, at(0.5), at(0.99),
              frameMs.empty() ? 0.0 : frameMs.back());
  std::printf("bare: %d draws a frame, %d triangles\n", draws, triangles);
  std::printf("bare: first frame after %.0f ms\n", firstFrameMs);
  std::printf("bare: resident memory %.1f MB after %ld frames, %.1f MB at the end\n",
              static_cast<double>(residentEarly) / 1024, std::min(frames, 1000L),
              static_cast<double>(residentEnd) / 1024);
  if (residentHalf > 0)
    std::printf("bare: resident memory %.1f MB half-way, after %ld frames\n", static_cast<double>(residentHalf) / 1024,
                frames / 2);
  // The fences belong to the context and must go before it.
  for (GLsync& fence : fences)
    if (fence) glDeleteSync(fence);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
