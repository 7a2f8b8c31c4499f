// pbm_reader_fuzzer.cc - any bytes read as a PBM, fed in pieces the input
// chooses: the verdict, the size read and the icon's pixels must be those of
// a plain reading of the same bytes, written here from the format's rules
// alone, one token after another over the whole input.
#include <cstdint>
#include <cstring>
#include <string>

#include "pbm/pbm.h"
#include "fuzz/fuzz_check.h"

namespace {

struct Model {
  PbmVerdict verdict;
  long width = -1;
  long height = -1;
  int rows = 0;
  std::string bitmap;  // 192 bytes of rows, for an icon
};

bool white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The input and where a reading of it stands.
struct Scan {
  const std::string& in;
  size_t at;

  bool more() const { return at < in.size(); }
  char next() const { return in[at]; }
  // Past a comment, up to its line end.
  void skip_comment() {
    while (more() && next() != '\n' && next() != '\r') ++at;
  }
  // What reading a field came to.
  enum Field { kNumber, kNone, kEnded, kTooLarge };
  // A field: white space and comments, then digits; kEnded when the input
  // ends before its first digit.
  Field field(long* value) {
    for (;;) {
      while (more() && white(next())) ++at;
      if (!more() || next() != '#') break;
      skip_comment();
    }
    if (!more()) return kEnded;
    if (!digit(next())) return kNone;
    long v = 0;
    while (more() && digit(next())) {
      v = v * 10 + (in[at++] - '0');
      if (v > 2147483647L) return kTooLarge;
    }
    *value = v;
    return kNumber;
  }
  // What ends a field: white space, a comment, or (`end_too`) the input's
  // end.
  bool field_ended(bool end_too) const {
    return more() ? white(next()) || next() == '#' : end_too;
  }
};

// Reads the whole input as a PBM by the rules: the magic, the width and the
// height, each after white space and comments, then the raster.
Model model_reading(const std::string& input) {
  Model m;
  Scan scan = {input, 0};
  const size_t n = input.size();
  if (n == 0) return m.verdict = PbmVerdict::kEmpty, m;
  if (input[0] != 'P' || n < 2) return m.verdict = PbmVerdict::kNotNetpbm, m;
  const char type = input[1];
  const bool pgm_or_ppm =
      type == '2' || type == '3' || type == '5' || type == '6';
  if (type != '1' && type != '4' && !pgm_or_ppm) {
    m.verdict = type == '7' ? PbmVerdict::kOtherType : PbmVerdict::kNotNetpbm;
    return m;
  }
  // A PGM or PPM has the same header: its size, as far as it goes.
  const auto bad_field = [&](Scan::Field read) {
    if (pgm_or_ppm) return PbmVerdict::kOtherType;
    if (read == Scan::kEnded) return PbmVerdict::kShortHeader;
    if (read == Scan::kTooLarge) return PbmVerdict::kHugeSize;
    return PbmVerdict::kBadHeader;
  };
  scan.at = 2;
  long width = 0, height = 0;
  Scan::Field read = scan.field(&width);
  if (read != Scan::kNumber) return m.verdict = bad_field(read), m;
  if (!scan.more()) return m.verdict = bad_field(Scan::kEnded), m;
  if (!scan.field_ended(false)) return m.verdict = bad_field(Scan::kNone), m;
  m.width = width;
  read = scan.field(&height);
  if (read != Scan::kNumber) return m.verdict = bad_field(read), m;
  if (!scan.field_ended(true)) return m.verdict = bad_field(Scan::kNone), m;
  m.height = height;
  if (pgm_or_ppm) return m.verdict = PbmVerdict::kOtherType, m;
  if (width != 44 || height != 32) return m.verdict = PbmVerdict::kWrongSize, m;
  std::string bitmap(192, '\0');
  if (type == '4') {
    if (scan.more() && scan.next() == '#') {
      scan.skip_comment();  // the comment and its line end are the one byte
      if (!scan.more()) return m.verdict = PbmVerdict::kShortRaster, m;
    }
    const size_t start = scan.at + 1;
    const size_t have = start <= n ? n - start : 0;
    if (have < 192) {
      m.rows = static_cast<int>(have / 6);
      return m.verdict = PbmVerdict::kShortRaster, m;
    }
    for (size_t i = 0; i < 192; ++i) {
      const char byte = input[start + i];
      bitmap[i] = static_cast<char>(i % 6 == 5 ? byte & 0xF0 : byte);
    }
  } else {
    int pixels = 0;
    while (pixels < 44 * 32) {
      if (!scan.more()) {
        m.rows = pixels / 44;
        return m.verdict = PbmVerdict::kShortRaster, m;
      }
      const char c = input[scan.at++];
      if (white(c)) continue;
      if (c == '#') {
        scan.skip_comment();
        continue;
      }
      if (c != '0' && c != '1') {
        m.rows = pixels / 44;
        return m.verdict = PbmVerdict::kBadRaster, m;
      }
      const int row = pixels / 44, x = pixels % 44;
      if (c == '1') {
        bitmap[static_cast<size_t>(row * 6 + x / 8)] |=
            static_cast<char>(0x80 >> (x % 8));
      }
      ++pixels;
    }
  }
  m.rows = 32;
  m.bitmap = bitmap;
  m.verdict = PbmVerdict::kIcon;
  return m;
}

}  // namespace

// The input's first byte chooses the size of the pieces it is fed in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 16 + 1;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  PbmReader reader;
  pbm_reader_start(&reader);
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  PbmVerdict verdict = PbmVerdict::kReading;
  for (size_t at = 0; at < input.size() && verdict == PbmVerdict::kReading;
       at += piece) {
    verdict = pbm_read(&reader, bytes + at, std::min(piece, input.size() - at));
  }
  if (verdict == PbmVerdict::kReading) verdict = pbm_read_end(&reader);

  const Model model = model_reading(input);
  FUZZ_CHECK(verdict == model.verdict);
  FUZZ_CHECK(reader.width == model.width);
  FUZZ_CHECK(reader.height == model.height);
  FUZZ_CHECK(reader.rows == model.rows);
  if (verdict != PbmVerdict::kIcon) return 0;
  FUZZ_CHECK(icon_header_is_valid(reader.icon));
  FUZZ_CHECK(
      memcmp(reader.icon.bytes + kHeaderBytes, model.bitmap.data(), 192) == 0);
  // And back: written again, either form reads as the same icon.
  for (const bool plain : {false, true}) {
    char out[kPbmMostBytes];
    const size_t length = render_pbm(reader.icon, plain, out);
    PbmReader again;
    pbm_reader_start(&again);
    pbm_read(&again, reinterpret_cast<unsigned char*>(out), length);
    FUZZ_CHECK(again.verdict == PbmVerdict::kIcon);
    FUZZ_CHECK(memcmp(again.icon.bytes, reader.icon.bytes, kIconBytes) == 0);
  }
  return 0;
}
