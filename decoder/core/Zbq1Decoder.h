// The ZBQ1 decoder core: open from the first compressed picture, decode one picture at a time into
// a planar 4:2:0 frame (Zbq1Frame.h), close. Each Zbq1Decoder is an independent decoder; one object
// must not be used by two threads at once.
//
// Failures are reported by a false or 0 result and a short English text written into the caller's
// buffer (always terminated, cut to its size):
//   "Can not alloc memory for img"  open: out of memory
//   "wrong header"                  a header that is damaged or does not fit the open (size, QP > 51)
//   "frame size is too bigger"      open: more than 1024 x 592
//   "decoder corrupt"               a picture whose data cannot be decoded
//   "decoder not open"              decode before a successful open
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/Zbq1Frame.h"
#include "kernels/cpu_flags.h"

namespace zbq1 {

struct Zbq1DecoderContext;

// The syntax element a failed picture was reading when its failure was found. For data that runs
// past the end of the picture or is impossible (found after a macroblock), the last element the
// macroblock began.
enum class Zbq1SyntaxElement : std::uint8_t {
  kNone,             // no failure, or the decoder was not open
  kPictureHeader,    // the header is damaged or does not fit the open decoder
  kMacroblockType,   // skip run, skip flag or macroblock type
  kIntraModes,       // intra 4x4 modes, a mode without a prediction rule included
  kMotionVectors,    // vector differences
  kCodedBlockPattern,
  kMacroblockQp,
  kLumaResidual,
  kChromaResidual,
};
const char* Zbq1SyntaxElementName(Zbq1SyntaxElement element);

// Where the last Zbq1DecodeFrame failed, for tools and tests: the error text names no place.
struct Zbq1FailurePlace {
  int mbX = -1, mbY = -1;  // the macroblock; -1 for the header
  Zbq1SyntaxElement element = Zbq1SyntaxElement::kNone;
  bool operator==(const Zbq1FailurePlace&) const = default;
};

class Zbq1Decoder {
 public:
  Zbq1Decoder();
  ~Zbq1Decoder();
  Zbq1Decoder(const Zbq1Decoder&) = delete;
  Zbq1Decoder& operator=(const Zbq1Decoder&) = delete;

  bool IsOpen() const { return open_; }
  // Holds the kernel and deblocking tables of the next open to the instruction sets in `allowed`
  // (cpu_flags.h; kCpuPlain: plain code only); kCpuAll, the default, takes the fastest the CPU runs.
  void LimitCpuFlags(CpuFlags allowed) { cpuFlags_ = allowed; }
  // Where the last Zbq1DecodeFrame failed; element kNone after a success.
  const Zbq1FailurePlace& LastFailure() const { return lastFailure_; }
  // The state of an open decoder, for the core's own parts and their tests; null while closed.
  Zbq1DecoderContext* Context() const { return open_ ? context_.get() : nullptr; }

 private:
  friend bool Zbq1OpenDecoder(Zbq1Decoder&, int&, int&, const std::uint8_t*, std::size_t, char*, std::size_t);
  friend bool Zbq1CloseDecoder(Zbq1Decoder&);
  friend int Zbq1DecodeFrame(Zbq1Decoder&, const std::uint8_t*, std::size_t, Zbq1DecodedFrame&, char*, std::size_t);
  // Kept after a failed open too (the decoder is closed then), so that opening again, as a caller
  // that meets a bad first picture does, clears it in place instead of allocating it anew.
  std::unique_ptr<Zbq1DecoderContext> context_;
  bool open_ = false;
  CpuFlags cpuFlags_ = kCpuAll;
  Zbq1FailurePlace lastFailure_;
};

// Parses the first picture (without decoding it: pass the same picture to Zbq1DecodeFrame next),
// allocates the frame buffers and gives the picture size in luma samples. An open decoder is closed
// first. On failure the decoder is left closed.
bool Zbq1OpenDecoder(Zbq1Decoder& decoder, int& width, int& height, const std::uint8_t* firstPicture,
                     std::size_t pictureLength, char* errorText, std::size_t errorTextSize);

// Decodes one picture of pictureLength bytes. Returns the number of bits of the picture consumed,
// and frame describes the decoded picture until the next call (which decodes into the other buffer
// and uses this one as its reference); 0 on failure, with the previous frame and the reference
// unchanged.
int Zbq1DecodeFrame(Zbq1Decoder& decoder, const std::uint8_t* picture, std::size_t pictureLength,
                    Zbq1DecodedFrame& frame, char* errorText, std::size_t errorTextSize);

// Frees everything the open allocated. Returns true.
bool Zbq1CloseDecoder(Zbq1Decoder& decoder);

}  // namespace zbq1
