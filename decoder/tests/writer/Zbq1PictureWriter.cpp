/*
 * Builds test pictures from header fields: either the header alone, or the header followed by
 * skipped macroblocks in either entropy mode. The returned bit count is what the decoder should
 * report as consumed.
 */
#include "writer/Zbq1PictureWriter.h"

#include "writer/Zbq1ArithEncoder.h"
#include "writer/Zbq1WriterTables.h"

namespace zbq1::testing {

WrittenPicture WriteHeaderOnlyPicture(const HeaderFields& fields) {
  BitWriter writer;
  WritePictureHeader(writer, fields);
  return {writer.Bytes(), static_cast<std::int64_t>(writer.BitCount())};
}

WrittenPicture WriteAllSkipPicture(const HeaderFields& fields) {
  BitWriter writer;
  WritePictureHeader(writer, fields);
  const std::int64_t headerBits = static_cast<std::int64_t>(writer.BitCount());
  const int macroblocks = fields.mbColumns * fields.mbRows;
  if (!fields.arithmeticMode) {
    // A picture of 4x3 macroblocks writes one run of 12; with no macroblocks nothing follows the
    // header.
    if (macroblocks > 0) writer.PutUvlc(static_cast<std::uint32_t>(macroblocks));
    return {writer.Bytes(), static_cast<std::int64_t>(writer.BitCount())};
  }
  ArithContext headerContexts[kHeaderContexts];
  InitialHeaderContexts(fields.pictureQp, fields.pictureType, headerContexts);
  ArithEncoder encoder(writer, fields.pictureType);
  // Skipped neighbours have type 0, so every skip decision reads the first skip context.
  for (int i = 0; i < macroblocks; ++i) encoder.EncodeDecision(headerContexts[11], 0);
  encoder.Finish();
  // The consumed count is the header bits plus the encoder's own count, not the writer's total
  // after Finish.
  return {writer.Bytes(), headerBits + encoder.BitsConsumed()};
}

}  // namespace zbq1::testing
