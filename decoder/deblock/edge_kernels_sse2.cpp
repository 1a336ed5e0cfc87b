// The SSE2 table: single edges for callers of the table and tests, boundary strengths of a
// macroblock from whole columns of codes and vectors, and the table itself.
#include <cstring>

#include "edge_filter_sse2.h"
#include "edge_kernels.h"

namespace zbq1 {
namespace deblock_sse2 {

// ---- edges --------------------------------------------------------------------------------------
// Most edges have no strength-4 piece: they run without the strong filter's tests; those of intra
// macroblocks have only strength-4 pieces and run only the strong filter.

namespace {

template <bool Luma>
inline bool FilterEdgeLines(Samples& s, const EdgeSetup& e) {
  if (e.onlyStrong) return deblock_simd::FilterStrongLines<Luma>(s, e, Bytes(-1));
  return e.anyStrong ? FilterLines<Luma, true>(s, e) : FilterLines<Luma, false>(s, e);
}

}  // namespace

void LumaVerticalEdge(uint8_t* q0, ptrdiff_t stride, const EdgeSetup& e) {
  uint8_t* second = q0 + 8 * stride;
  Samples s = LoadVertical(q0, second, stride);
  if (!FilterEdgeLines<true>(s, e)) return;
  if (e.anyStrong)
    StoreVerticalAll(q0, second, stride, s);
  else
    StoreVerticalInner(q0, second, stride, s);
}

void LumaHorizontalEdge(uint8_t* q0, ptrdiff_t stride, const EdgeSetup& e) {
  Samples s{Load16(q0 - 4 * stride), Load16(q0 - 3 * stride), Load16(q0 - 2 * stride), Load16(q0 - stride), Load16(q0),
            Load16(q0 + stride),     Load16(q0 + 2 * stride), Load16(q0 + 3 * stride)};
  if (!FilterEdgeLines<true>(s, e)) return;
  if (e.anyStrong) {
    Store16(q0 - 3 * stride, s.p2);
    Store16(q0 + 2 * stride, s.q2);
  }
  Store16(q0 - 2 * stride, s.p1);
  Store16(q0 - stride, s.p0);
  Store16(q0, s.q0);
  Store16(q0 + stride, s.q1);
}

void ChromaVerticalEdge(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const EdgeSetup& e) {
  Samples s = LoadVertical(q0U, q0V, stride);
  if (FilterEdgeLines<false>(s, e)) StoreVerticalInner(q0U, q0V, stride, s);
}

void ChromaHorizontalEdge(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const EdgeSetup& e) {
  const auto row = [&](int r) { return _mm_unpacklo_epi64(Load8(q0U + r * stride), Load8(q0V + r * stride)); };
  Samples s{row(-4), row(-3), row(-2), row(-1), row(0), row(1), row(2), row(3)};
  if (!FilterEdgeLines<false>(s, e)) return;
  const auto store = [&](int r, __m128i v) {
    Store8(q0U + r * stride, v);
    Store8High(q0V + r * stride, v);
  };
  store(-2, s.p1);
  store(-1, s.p0);
  store(0, s.q0);
  store(1, s.q1);
}

namespace {

// The edge's four pieces as the first edge of an edge set; false when nothing is filtered.
bool SetOfOneEdge(const uint8_t strengths[4], int qp, EdgeSet& set) {
  qp = ClampQp(qp);
  if (DeblockLimitsByQp.qp[qp].alpha == 0) return false;  // below QP 20 no line passes
  set = EdgeSetOf(_mm_min_epu8(Load4(strengths), Bytes(4)), DeblockLimitBytesByQp.qp[qp]);
  return set.EdgeFiltered(0);
}

}  // namespace

void LumaVertical(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  EdgeSet set;
  if (SetOfOneEdge(strengths, qp, set)) LumaVerticalEdge(q0, stride, SetupOfEdge<0, true>(set));
}

void LumaHorizontal(uint8_t* q0, ptrdiff_t stride, const uint8_t strengths[4], int qp) {
  EdgeSet set;
  if (SetOfOneEdge(strengths, qp, set)) LumaHorizontalEdge(q0, stride, SetupOfEdge<0, true>(set));
}

void ChromaVertical(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  EdgeSet set;
  if (SetOfOneEdge(strengths, chromaQp, set)) ChromaVerticalEdge(q0U, q0V, stride, SetupOfEdge<0, false>(set));
}

void ChromaHorizontal(uint8_t* q0U, uint8_t* q0V, ptrdiff_t stride, const uint8_t strengths[4], int chromaQp) {
  EdgeSet set;
  if (SetOfOneEdge(strengths, chromaQp, set)) ChromaHorizontalEdge(q0U, q0V, stride, SetupOfEdge<0, false>(set));
}

// ---- boundary strengths -------------------------------------------------------------------------

namespace {

inline uint32_t Load4Bytes(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline __m128i LoadInts(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

using deblock_simd::FarApart;
using deblock_simd::InnerEdgeStrengths;
using deblock_simd::MacroblockEdgeStrengths;
using deblock_simd::PackMasks;
using deblock_simd::TransposeBlocks;

}  // namespace

void BoundaryStrengths(const DeblockInputs& in, int mbX, int mbY, zbq1::BoundaryStrengths& out) {
  const ptrdiff_t codeStride = in.edgeStrengthColumnStride, mvStride = in.mvColumnStride;
  const uint8_t* codes = in.edgeStrength + (4 * mbX) * codeStride + 4 * mbY;
  const int32_t* mvX = in.mvX + (4 * mbX) * mvStride + 4 * mbY;
  const int32_t* mvY = in.mvY + (4 * mbX) * mvStride + 4 * mbY;
  const bool hasLeft = mbX > 0, hasAbove = mbY > 0;

  // Codes (at most 4) of the macroblock and of the blocks left of and above each of its blocks.
  const __m128i four = Bytes(4);
  const __m128i own =
      _mm_min_epu8(_mm_setr_epi32(static_cast<int>(Load4Bytes(codes)), static_cast<int>(Load4Bytes(codes + codeStride)),
                                  static_cast<int>(Load4Bytes(codes + 2 * codeStride)),
                                  static_cast<int>(Load4Bytes(codes + 3 * codeStride))),
                   four);
  __m128i left = _mm_slli_si128(own, 4);
  if (hasLeft)
    left = _mm_or_si128(left, _mm_min_epu8(_mm_cvtsi32_si128(static_cast<int>(Load4Bytes(codes - codeStride))), four));
  __m128i above = _mm_slli_epi32(own, 8);
  if (hasAbove)
    above = _mm_or_si128(above, _mm_min_epu8(_mm_setr_epi32(codes[-1], codes[codeStride - 1], codes[2 * codeStride - 1],
                                                            codes[3 * codeStride - 1]),
                                             four));

  // Vectors 4 or more apart from the block to the left and the block above.
  __m128i x[4], y[4];
  for (int c = 0; c < 4; ++c) {
    x[c] = LoadInts(mvX + c * mvStride);
    y[c] = LoadInts(mvY + c * mvStride);
  }
  __m128i movedV, movedH;
  const __m128i x0 = _mm_shuffle_epi32(x[0], 0), y0 = _mm_shuffle_epi32(y[0], 0);
  __m128i same = _mm_and_si128(_mm_cmpeq_epi32(x[0], x0), _mm_cmpeq_epi32(y[0], y0));
  for (int c = 1; c < 4; ++c)
    same = _mm_and_si128(same, _mm_and_si128(_mm_cmpeq_epi32(x[c], x0), _mm_cmpeq_epi32(y[c], y0)));
  if (_mm_movemask_epi8(same) == 0xFFFF) {
    // One vector for the whole macroblock, as most have: only the pieces of the macroblock edges
    // can differ in motion. Lanes of an edge without its neighbour are left 0: their strengths are
    // the block codes.
    const __m128i zero = _mm_setzero_si128();
    movedV = zero;
    if (hasLeft) {
      const __m128i rows = _mm_or_si128(FarApart(LoadInts(mvX - mvStride), x0), FarApart(LoadInts(mvY - mvStride), y0));
      movedV = _mm_packs_epi16(_mm_packs_epi32(rows, zero), zero);  // column 0: bytes 0-3
    }
    movedH = zero;
    if (hasAbove) {
      const auto aboveVectors = [&](const int32_t* v) {
        return _mm_setr_epi32(v[-1], v[mvStride - 1], v[2 * mvStride - 1], v[3 * mvStride - 1]);
      };
      const __m128i columns = _mm_or_si128(FarApart(aboveVectors(mvX), x0), FarApart(aboveVectors(mvY), y0));
      movedH = _mm_and_si128(columns, _mm_set1_epi32(0xFF));  // row 0: bytes 0, 4, 8, 12
    }
  } else {
    __m128i movedLeft[4], movedUp[4];
    const __m128i leftX = hasLeft ? LoadInts(mvX - mvStride) : x[0];
    const __m128i leftY = hasLeft ? LoadInts(mvY - mvStride) : y[0];
    for (int c = 0; c < 4; ++c) {
      const __m128i px = c == 0 ? leftX : x[c - 1], py = c == 0 ? leftY : y[c - 1];
      movedLeft[c] = _mm_or_si128(FarApart(px, x[c]), FarApart(py, y[c]));
      __m128i ux = _mm_slli_si128(x[c], 4), uy = _mm_slli_si128(y[c], 4);
      if (hasAbove) {
        ux = _mm_or_si128(ux, _mm_cvtsi32_si128(mvX[c * mvStride - 1]));
        uy = _mm_or_si128(uy, _mm_cvtsi32_si128(mvY[c * mvStride - 1]));
      }
      movedUp[c] = _mm_or_si128(FarApart(ux, x[c]), FarApart(uy, y[c]));
    }
    movedV = PackMasks(movedLeft[0], movedLeft[1], movedLeft[2], movedLeft[3]);
    movedH = PackMasks(movedUp[0], movedUp[1], movedUp[2], movedUp[3]);
  }

  // Lanes of the macroblock edges: column 0 for vertical edges, row 0 for horizontal ones.
  const __m128i firstColumn = _mm_setr_epi32(-1, 0, 0, 0);
  const __m128i firstRow = _mm_set1_epi32(0xFF);
  // Without the neighbour the macroblock edge is not filtered and keeps the block's own code.
  const __m128i vEdge = hasLeft ? MacroblockEdgeStrengths(left, own, movedV) : own;
  const __m128i hEdge = hasAbove ? MacroblockEdgeStrengths(above, own, movedH) : own;
  const __m128i vertical = Blend(firstColumn, vEdge, InnerEdgeStrengths(left, own, movedV));
  const __m128i horizontal = Blend(firstRow, hEdge, InnerEdgeStrengths(above, own, movedH));
  Store16(out.vertical, vertical);
  Store16(out.horizontal, TransposeBlocks(horizontal));
  out.intraMacroblock = _mm_movemask_epi8(_mm_cmpgt_epi8(own, Bytes(2))) == 0xFFFF;
}

}  // namespace deblock_sse2

namespace sse2 {
extern const DeblockEdgeKernels kDeblockKernels;
const DeblockEdgeKernels kDeblockKernels = {"sse2", kCpuSse2,
                                            deblock_sse2::BoundaryStrengths,
                                            deblock_sse2::LumaVertical,
                                            deblock_sse2::LumaHorizontal,
                                            deblock_sse2::ChromaVertical,
                                            deblock_sse2::ChromaHorizontal,
                                            deblock_sse2::IntraRow,
                                            deblock_sse2::InterRow};
}  // namespace sse2

}  // namespace zbq1
