#pragma once
// A picture and the per-macroblock and per-block arrays the filter reads, in exact-size buffers
// so that AddressSanitizer sees any access beyond them.
#include <cstdint>
#include <vector>

#include "deblock.h"

namespace zbq1::testing {

struct TestPicture {
  int mbColumns, mbRows, width, height, border;
  std::vector<uint8_t> luma, u, v, qpMap, edgeStrength;
  std::vector<int32_t> mvX, mvY;
  std::vector<uint8_t> uniform;  // empty: not passed to the filter

  // border: extra samples around the visible luma and chroma planes (0: exact size).
  TestPicture(int columns, int rows, int lumaBorder = 0)
      : mbColumns(columns),
        mbRows(rows),
        width(columns * 16),
        height(rows * 16),
        border(lumaBorder),
        luma(static_cast<size_t>((width + 2 * border) * (height + 2 * border))),
        u(static_cast<size_t>((width / 2 + 2 * border) * (height / 2 + 2 * border))),
        v(u.size()),
        qpMap(static_cast<size_t>(columns * rows)),
        edgeStrength(static_cast<size_t>(columns * rows * 16)),
        mvX(edgeStrength.size()),
        mvY(edgeStrength.size()) {}

  int LumaStride() const { return width + 2 * border; }
  uint8_t& Y(int x, int y) { return luma[static_cast<size_t>((y + border) * LumaStride() + x + border)]; }
  int ChromaStride() const { return width / 2 + 2 * border; }
  uint8_t& U(int x, int y) { return u[static_cast<size_t>((y + border) * ChromaStride() + x + border)]; }
  uint8_t& V(int x, int y) { return v[static_cast<size_t>((y + border) * ChromaStride() + x + border)]; }
  // Blocks are stored column by column, as in the decoder.
  size_t Block(int column, int row) const { return static_cast<size_t>(column * mbRows * 4 + row); }

  // Fills the visible part of every plane from f(plane, x, y), plane 0 luma, 1 U, 2 V.
  template <typename F>
  void Fill(F f) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Y(x, y) = static_cast<uint8_t>(f(0, x, y));
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width / 2; ++x) {
        U(x, y) = static_cast<uint8_t>(f(1, x, y));
        V(x, y) = static_cast<uint8_t>(f(2, x, y));
      }
  }

  void SetQp(int qp) { qpMap.assign(qpMap.size(), static_cast<uint8_t>(qp)); }
  void SetMbQp(int mbX, int mbY, int qp) {
    qpMap[static_cast<size_t>(mbY * mbColumns + mbX)] = static_cast<uint8_t>(qp);
  }

  // Codes of an intra macroblock: 4 on its top row and left column, 3 inside.
  void MakeIntra(int mbX, int mbY) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) edgeStrength[Block(mbX * 4 + i, mbY * 4 + j)] = (i == 0 || j == 0) ? 4 : 3;
  }
  void SetMotion(int mbX, int mbY, int32_t x, int32_t y) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        mvX[Block(mbX * 4 + i, mbY * 4 + j)] = x;
        mvY[Block(mbX * 4 + i, mbY * 4 + j)] = y;
      }
  }

  // The uniform flags as the decoder would set them: 1 for every macroblock without codes and with
  // one vector.
  void MarkUniform() {
    uniform.assign(qpMap.size(), 0);
    for (int mbY = 0; mbY < mbRows; ++mbY)
      for (int mbX = 0; mbX < mbColumns; ++mbX) {
        bool same = true;
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) {
            const size_t b = Block(mbX * 4 + i, mbY * 4 + j), first = Block(mbX * 4, mbY * 4);
            same = same && edgeStrength[b] == 0 && mvX[b] == mvX[first] && mvY[b] == mvY[first];
          }
        uniform[static_cast<size_t>(mbY * mbColumns + mbX)] = same ? 1 : 0;
      }
  }

  DeblockInputs Inputs() {
    DeblockInputs in;
    in.luma = luma.data() + border * LumaStride() + border;
    in.lumaStride = LumaStride();
    in.u = u.data() + border * ChromaStride() + border;
    in.v = v.data() + border * ChromaStride() + border;
    in.chromaStride = ChromaStride();
    in.mbColumns = mbColumns;
    in.mbRows = mbRows;
    in.qpMap = qpMap.data();
    in.qpRowStride = mbColumns;
    in.edgeStrength = edgeStrength.data();
    in.edgeStrengthColumnStride = mbRows * 4;
    in.mvX = mvX.data();
    in.mvY = mvY.data();
    in.mvColumnStride = mbRows * 4;
    in.uniform = uniform.empty() ? nullptr : uniform.data();
    return in;
  }
};

}  // namespace zbq1::testing
