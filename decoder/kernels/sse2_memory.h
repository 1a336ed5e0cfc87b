// Unaligned loads and stores of 4, 8 and 16 bytes between samples and SSE2 registers, shared by
// every SIMD kernel. Include only from files compiled with SSE2 or more enabled. Internal linkage on
// purpose: files compiled with wider instruction sets include it too, and must not share inline
// copies with the SSE2-only ones.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace zbq1::sse2 {

static inline __m128i Load4(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);  // no alignment or aliasing assumptions
  return _mm_cvtsi32_si128(v);
}
static inline void Store4(uint8_t* p, __m128i v) {
  const int32_t word = _mm_cvtsi128_si32(v);
  std::memcpy(p, &word, sizeof word);
}
static inline __m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
static inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
static inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
static inline void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

}  // namespace zbq1::sse2
