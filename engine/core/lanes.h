// Four floats worked at once (particles, matrix columns, boxes against a frustum): SSE on x86,
// the compiler's generic vectors elsewhere (NEON on a phone). Every operation gives exactly what
// the same expression gives on one float (min and max are `a < b ? a : b` and `a > b ? a : b`,
// as glm's are).
#pragma once

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace eng::lanes {

using Lanes = float __attribute__((vector_size(16)));
using Mask = int __attribute__((vector_size(16)));  // a comparison's answer: -1 (true) or 0 per lane

inline Lanes load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
inline Lanes splat(float f) { return Lanes{f, f, f, f}; }

inline Lanes min(Lanes a, Lanes b) {
#if defined(__SSE__)
  return _mm_min_ps(a, b);
#else
  return a < b ? a : b;
#endif
}
inline Lanes max(Lanes a, Lanes b) {
#if defined(__SSE__)
  return _mm_max_ps(a, b);
#else
  return a > b ? a : b;
#endif
}
// The least and the greatest of the four lanes.
inline float minAcross(Lanes v) {
#if defined(__SSE__)
  v = _mm_min_ps(v, _mm_movehl_ps(v, v));
  return _mm_cvtss_f32(_mm_min_ss(v, _mm_shuffle_ps(v, v, 1)));
#else
  const float a = v[1] < v[0] ? v[1] : v[0], b = v[3] < v[2] ? v[3] : v[2];
  return b < a ? b : a;
#endif
}
inline float maxAcross(Lanes v) {
#if defined(__SSE__)
  v = _mm_max_ps(v, _mm_movehl_ps(v, v));
  return _mm_cvtss_f32(_mm_max_ss(v, _mm_shuffle_ps(v, v, 1)));
#else
  const float a = v[1] > v[0] ? v[1] : v[0], b = v[3] > v[2] ? v[3] : v[2];
  return b > a ? b : a;
#endif
}
// True when a >= b in any lane.
inline bool anyAtLeast(Lanes a, Lanes b) {
#if defined(__SSE__)
  return _mm_movemask_ps(_mm_cmpge_ps(a, b)) != 0;
#else
  const auto m = a >= b;
  return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

// Bit k set when lane k of a comparison is true.
inline unsigned bits(Mask m) {
#if defined(__SSE__)
  return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
  const Mask b = m & Mask{1, 2, 4, 8};
  return static_cast<unsigned>(b[0] | b[1] | b[2] | b[3]);
#endif
}

}  // namespace eng::lanes
