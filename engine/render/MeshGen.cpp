#include "engine/render/MeshGen.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

constexpr int kRound = 32;  // segments around solids of revolution
constexpr float kTwoPi = 2 * kPi;

class Builder {
 public:
  explicit Builder(MeshData& out) : out_(out) {}

  uint16_t Vertex(Vec3 p, Vec3 n, float u, float v) {
    n = n.Normalized();
    out_.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
    return static_cast<uint16_t>(out_.vertices.size() - 1);
  }

  // Winds the triangle so it faces along its vertices' normals: callers list corners in
  // whichever order their loops produce.
  void Triangle(uint16_t a, uint16_t b, uint16_t c) {
    const MeshVertex& va = out_.vertices[a];
    const MeshVertex& vb = out_.vertices[b];
    const MeshVertex& vc = out_.vertices[c];
    Vec3 pa{va.px, va.py, va.pz}, pb{vb.px, vb.py, vb.pz}, pc{vc.px, vc.py, vc.pz};
    Vec3 face = Vec3::Cross(pb - pa, pc - pa);
    if (face.SqrLength() < 1e-14f) return;
    Vec3 n{va.nx + vb.nx + vc.nx, va.ny + vb.ny + vc.ny, va.nz + vb.nz + vc.nz};
    if (Vec3::Dot(face, n) < 0) std::swap(b, c);
    out_.indices.insert(out_.indices.end(), {a, b, c});
  }

  // A flat quad with corners in order around its edge and uv (0,0) (1,0) (1,1) (0,1).
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, float vTop = 1) {
    uint16_t i0 = Vertex(a, n, 0, 0), i1 = Vertex(b, n, 1, 0), i2 = Vertex(c, n, 1, vTop), i3 = Vertex(d, n, 0, vTop);
    Triangle(i0, i1, i2);
    Triangle(i0, i2, i3);
  }

  // Joins two rings of `count + 1` vertices (the seam repeated) starting at `a` and `b`.
  void Strip(uint16_t a, uint16_t b, int count) {
    for (int i = 0; i < count; ++i) {
      auto a0 = static_cast<uint16_t>(a + i), a1 = static_cast<uint16_t>(a + i + 1);
      auto b0 = static_cast<uint16_t>(b + i), b1 = static_cast<uint16_t>(b + i + 1);
      Triangle(a0, a1, b1);
      Triangle(a0, b1, b0);
    }
  }

 private:
  MeshData& out_;
};

// A point of a profile turned about an axis: radius from the axis, height along it, the
// normal's radial and axial parts, and the texture's v.
struct RingPoint {
  float r, h, nr, nh, v;
};

// Turns a profile about y (or z for `aboutZ`); each list entry is a smooth run of points,
// runs meet at hard edges. Planar caps (normal along the axis) get planar uvs.
void Lathe(Builder& b, std::initializer_list<std::initializer_list<RingPoint>> runs, bool aboutZ = false) {
  auto place = [&](float r, float h, float a) -> Vec3 {
    float c = std::cos(a), s = std::sin(a);
    return aboutZ ? Vec3{r * c, r * s, h} : Vec3{r * c, h, r * s};
  };
  for (const auto& run : runs) {
    int first = -1;
    int prev = -1;
    for (const RingPoint& p : run) {
      bool cap = std::fabs(p.nr) < 1e-6f;
      for (int i = 0; i <= kRound; ++i) {
        float a = kTwoPi * static_cast<float>(i) / kRound;
        Vec3 pos = place(p.r, p.h, a);
        Vec3 n = place(p.nr, p.nh, a);
        float u = static_cast<float>(i) / kRound, v = p.v;
        if (cap) {
          u = pos.x + 0.5f;
          v = (aboutZ ? pos.y : pos.z) + 0.5f;
        }
        int idx = b.Vertex(pos, n, u, v);
        if (i == 0) first = idx;
      }
      if (prev >= 0) b.Strip(static_cast<uint16_t>(prev), static_cast<uint16_t>(first), kRound);
      prev = first;
    }
  }
}

void Box(Builder& b) {
  const float h = 0.5f;
  b.Quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  b.Quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  b.Quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  b.Quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
  b.Quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  b.Quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
}

void Ramp(Builder& b, float low) {
  const float h = 0.5f;
  low = std::clamp(low, 0.0f, 1.0f);
  const float yl = -h + low;
  b.Quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
  b.Quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  if (low > 1e-4f) b.Quad({-h, -h, -h}, {h, -h, -h}, {h, yl, -h}, {-h, yl, -h}, {0, 0, -1}, low);
  Vec3 slope = Vec3{0, 1, -(1 - low)}.Normalized();
  b.Quad({-h, yl, -h}, {h, yl, -h}, {h, h, h}, {-h, h, h}, slope);
  for (float x : {-h, h}) {
    Vec3 n{x > 0 ? 1.0f : -1.0f, 0, 0};
    uint16_t p0 = b.Vertex({x, -h, -h}, n, 0, 0), p1 = b.Vertex({x, -h, h}, n, 1, 0);
    uint16_t p2 = b.Vertex({x, h, h}, n, 1, 1), p3 = b.Vertex({x, yl, -h}, n, 0, low);
    b.Triangle(p0, p1, p2);
    if (low > 1e-4f) b.Triangle(p0, p2, p3);
  }
}

void Sphere(Builder& b, float aspect) {
  // The capsule's halves are squeezed along y so that, once the renderer scales the unit
  // mesh by (d, aspect * d, d), they come out round; normals follow (n.y times aspect).
  const int rings = 16;
  const float ry = 0.5f / aspect;
  const float halfBody = 0.5f - ry;
  int prev = -1;
  auto ring = [&](float phi, float yCentre, float v) {
    float c = std::cos(phi), s = std::sin(phi);
    int first = -1;
    for (int i = 0; i <= kRound; ++i) {
      float a = kTwoPi * static_cast<float>(i) / kRound;
      Vec3 pos{0.5f * c * std::cos(a), yCentre + ry * s, 0.5f * c * std::sin(a)};
      Vec3 n{c * std::cos(a), s * aspect, c * std::sin(a)};
      if (c < 1e-6f) n = {0, s > 0 ? 1.0f : -1.0f, 0};
      int idx = b.Vertex(pos, n, static_cast<float>(i) / kRound, v);
      if (i == 0) first = idx;
    }
    if (prev >= 0) b.Strip(static_cast<uint16_t>(prev), static_cast<uint16_t>(first), kRound);
    prev = first;
  };
  for (int j = 0; j <= rings / 2; ++j) {
    float phi = -kPi / 2 + kPi * static_cast<float>(j) / rings;
    ring(phi, -halfBody, (0.5f + -halfBody + ry * std::sin(phi)));
  }
  for (int j = rings / 2; j <= rings; ++j) {
    float phi = -kPi / 2 + kPi * static_cast<float>(j) / rings;
    ring(phi, halfBody, (0.5f + halfBody + ry * std::sin(phi)));
  }
}

void Torus(Builder& b) {
  const float major = 0.35f, minor = 0.15f;
  const int tube = 16;
  for (int j = 0; j <= tube; ++j) {
    float phi = kTwoPi * static_cast<float>(j) / tube;
    for (int i = 0; i <= kRound; ++i) {
      float a = kTwoPi * static_cast<float>(i) / kRound;
      float ring = major + minor * std::cos(phi);
      Vec3 pos{ring * std::cos(a), minor * std::sin(phi), ring * std::sin(a)};
      Vec3 n{std::cos(phi) * std::cos(a), std::sin(phi), std::cos(phi) * std::sin(a)};
      b.Vertex(pos, n, static_cast<float>(i) / kRound, static_cast<float>(j) / tube);
    }
    if (j > 0) {
      auto prev = static_cast<uint16_t>((j - 1) * (kRound + 1));
      b.Strip(prev, static_cast<uint16_t>(prev + kRound + 1), kRound);
    }
  }
}

}  // namespace

int RampVariant(float rampLow) { return static_cast<int>(std::lround(std::clamp(rampLow, 0.0f, 1.0f) * kRampSteps)); }

int CapsuleVariant(float aspect) {
  if (!(aspect >= 1)) aspect = 1;  // also catches NaN
  return static_cast<int>(
      std::lround((std::min(aspect, static_cast<float>(kCapsuleMaxAspect)) - 1) * kCapsuleStepsPerUnit));
}

float RampLowOfVariant(int variant) { return static_cast<float>(variant) / kRampSteps; }
float CapsuleAspectOfVariant(int variant) { return 1 + static_cast<float>(variant) / kCapsuleStepsPerUnit; }

MeshData GenerateMesh(MeshKind kind, const MeshShape& shape) {
  MeshData out;
  Builder b(out);
  const float h = 0.5f;
  switch (kind) {
    case MeshKind::Box: Box(b); break;
    case MeshKind::Ramp: Ramp(b, shape.rampLow); break;
    case MeshKind::Cylinder:
      Lathe(b, {{{0, -h, 0, -1, 0}, {h, -h, 0, -1, 0}},
                {{h, -h, 1, 0, 0}, {h, h, 1, 0, 1}},
                {{h, h, 0, 1, 0}, {0, h, 0, 1, 0}}});
      break;
    case MeshKind::Sphere: Sphere(b, 1); break;
    case MeshKind::Capsule: Sphere(b, std::max(shape.capsuleAspect, 1.0f)); break;
    case MeshKind::CoinDisc: {
      // A recessed face inside a raised rim on both sides, turned about z.
      const float face = 0.3f, inner = 0.36f, lip = 0.42f;
      Vec3 bevel = Vec3{-(h - face), lip - inner, 0}.Normalized();  // (radial, axial)
      Lathe(b,
            {{{0, face, 0, 1, 0}, {inner, face, 0, 1, 0}},
             {{inner, face, bevel.x, bevel.y, 0}, {lip, h, bevel.x, bevel.y, 0}},
             {{lip, h, 0, 1, 0}, {h, h, 0, 1, 0}},
             {{h, h, 1, 0, 1}, {h, -h, 1, 0, 0}},
             {{h, -h, 0, -1, 0}, {lip, -h, 0, -1, 0}},
             {{lip, -h, bevel.x, -bevel.y, 0}, {inner, -face, bevel.x, -bevel.y, 0}},
             {{inner, -face, 0, -1, 0}, {0, -face, 0, -1, 0}}},
            true);
      break;
    }
    case MeshKind::Quad: b.Quad({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1}); break;
    case MeshKind::Cone: {
      Vec3 side = Vec3{1, 0.5f, 0}.Normalized();  // (radial, axial) for radius 0.5 over height 1
      Lathe(b, {{{0, -h, 0, -1, 0}, {h, -h, 0, -1, 0}}, {{h, -h, side.x, side.y, 0}, {0, h, side.x, side.y, 1}}});
      break;
    }
    case MeshKind::Torus: Torus(b); break;
  }
  return out;
}

}  // namespace engine::render
