/*
 * Builds and inverts affine matrices for column vectors, so the rightmost factor of a product acts
 * first; the basic builders change only entries of the identity that a default Mat4 holds.
 */
#include "engine/math.hpp"

namespace spud {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

Mat4 Mat4::Translate(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::Rotate(Vec3 e) {
  const float cx = std::cos(e.x * kDegToRad), sx = std::sin(e.x * kDegToRad);
  const float cy = std::cos(e.y * kDegToRad), sy = std::sin(e.y * kDegToRad);
  const float cz = std::cos(e.z * kDegToRad), sz = std::sin(e.z * kDegToRad);
  Mat4 rx, ry, rz;
  rx.at(1, 1) = cx, rx.at(1, 2) = -sx, rx.at(2, 1) = sx, rx.at(2, 2) = cx;
  ry.at(0, 0) = cy, ry.at(0, 2) = sy, ry.at(2, 0) = -sy, ry.at(2, 2) = cy;
  // A positive z angle turns x towards y: 90 degrees takes (1, 0, 0) to (0, 1, 0).
  rz.at(0, 0) = cz, rz.at(0, 1) = -sz, rz.at(1, 0) = sz, rz.at(1, 1) = cz;
  return ry * rx * rz;
}

Mat4 Mat4::Compose(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
  return Translate(position) * Rotate(eulerDegrees) * Scale(scale);
}

Mat4 Mat4::AffineInverse() const {
  // Invert the 3x3 linear part by cofactors, then the translation.
  const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
  const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
  const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
  // Cofactors of the first row: they give the determinant and, divided by it, the first column of
  // the inverse.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  Mat4 r;
  // For a composed matrix the determinant is the product of the scales, so a uniform scale below
  // about 0.0001 lands here, and the translation is dropped too.
  if (std::fabs(det) < 1e-12f) return r;  // degenerate (a zero scale): identity is the safe answer
  const float inv = 1.0f / det;
  r.at(0, 0) = A * inv;
  r.at(0, 1) = -(b * i - c * h) * inv;
  r.at(0, 2) = (b * f - c * e) * inv;
  r.at(1, 0) = B * inv;
  r.at(1, 1) = (a * i - c * g) * inv;
  r.at(1, 2) = -(a * f - c * d) * inv;
  r.at(2, 0) = C * inv;
  r.at(2, 1) = -(a * h - b * g) * inv;
  r.at(2, 2) = (a * e - b * d) * inv;
  const Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
  // The inverse's translation is the original one taken through the inverted linear part and
  // negated: scale 2 with t.x = 6 gives -3.
  const Vec3 it = r.TransformVector(t);
  r.at(0, 3) = -it.x;
  r.at(1, 3) = -it.y;
  r.at(2, 3) = -it.z;
  return r;
}

}  // namespace spud
