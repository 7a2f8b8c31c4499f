// conversions_fuzzer.cc - whole conversions on real files in a scratch
// directory: an icon file of any bytes dumped (and a picture packed back),
// or a text of any bytes packed, with -w. A file is never written over its
// own source, an icon is never half written, and what is written is what
// the icon or the text says.
//
// The input: a mode byte, the on-char, the off-char, a byte for each of the
// two names, then the file's bytes. Names come from a small alphabet with no
// '/', and every '/' of a text becomes '_', so that no header names a file
// outside the scratch directory.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "format/icon_format.h"
#include "format/text_picture.h"
#include "fuzz/fuzz_check.h"
#include "input/text_reader.h"
#include "input/text_scan.h"
#include "pixdump/convert_icon_file.h"
#include "pixpack/convert_text_source.h"

namespace {

constexpr size_t kPreamble = 5;

// The mode byte.
constexpr unsigned kPack = 1;          // pack a text, else dump an icon file
constexpr unsigned kHeaders = 2;       // -h
constexpr unsigned kSourceText = 4;    // the source's name ends in .txt
constexpr unsigned kOutputText = 8;    // the output's name ends in .txt
constexpr unsigned kOutputThere = 16;  // the output exists before the run

std::string g_scratch;

void remove_files() {
  DIR* dir = opendir(g_scratch.c_str());
  FUZZ_CHECK(dir != nullptr);
  while (const struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
      continue;
    FUZZ_CHECK(unlink((g_scratch + "/" + entry->d_name).c_str()) == 0);
  }
  closedir(dir);
}

void remove_scratch() {
  remove_files();
  rmdir(g_scratch.c_str());
}

// The scratch directory, made once and removed when the fuzzer ends.
void make_scratch() {
  if (!g_scratch.empty()) return;
  const char* base = getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
      "/pixtools-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
  g_scratch = pattern;
  atexit(remove_scratch);
}

std::string name_of(uint8_t byte, bool text) {
  static const char* const kStems[] = {"a", "b", "ab"};
  return std::string(kStems[byte % 3]) + (text ? ".txt" : ".icn");
}

std::string contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

void put(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
  FUZZ_CHECK(out.good());
}

bool is_icon(const std::string& bytes) {
  if (bytes.size() != kIconBytes) return false;
  if (memcmp(bytes.data(), kIconHeader, kHeaderBytes) != 0) return false;
  for (int row = 0; row < kRowCount; ++row) {
    const size_t last = kHeaderBytes + size_t(row) * kRowBytes + kRowBytes - 1;
    if ((static_cast<unsigned char>(bytes[last]) & 0x0F) != 0) return false;
  }
  return true;
}

// The text picture of `icon` as pixdump writes it, built pixel by pixel.
std::string expected_text(const std::string& icon, const std::string& name,
                          bool headers, char on_char, char off_char) {
  std::string text = headers ? kHeaderPrefix + name + "\n" : "";
  for (int row = 0; row < kRowCount; ++row) {
    for (int x = 0; x < kRowPixels; ++x) {
      const auto byte = static_cast<unsigned char>(
          icon[kHeaderBytes + size_t(row) * kRowBytes + size_t(x / 8)]);
      text += (byte >> (7 - x % 8)) & 1 ? on_char : off_char;
    }
    text += '\n';
  }
  std::string written;
  for (const char c : text) {
    if (c == '\n') written += '\r';
    written += c;
  }
  return written;
}

std::string with_spare_bits_cleared(std::string icon) {
  for (int row = 0; row < kRowCount; ++row) {
    icon[kHeaderBytes + size_t(row) * kRowBytes + kRowBytes - 1] &= '\xF0';
  }
  return icon;
}

bool keeps_pixels(char c) {
  return c != '\0' && c != '\r' && c != '\n' && c != kEndOfText;
}

void dump(unsigned mode, char on_char, char off_char, const std::string& source,
          const std::string& output, const std::string& bytes) {
  const bool headers = (mode & kHeaders) != 0;
  const bool valid = bytes.size() == kIconBytes &&
                     memcmp(bytes.data(), kIconHeader, kHeaderBytes) == 0;
  const DumpOptions options = {.overwrite = true,
                               .output_name = output,
                               .on_char = on_char,
                               .off_char = off_char,
                               .headers = headers};
  const DumpResult result = convert_icon_file(source.c_str(), options);
  FUZZ_CHECK(contents(source) == bytes);  // the icon file is only read
  if (!valid) {
    FUZZ_CHECK(result == kDumpIllegalIcon);
    return;
  }
  if (output == source) {
    FUZZ_CHECK(result == kDumpSameFile);
    return;
  }
  FUZZ_CHECK(result == kDumpDone);
  const std::string text = contents(output);
  FUZZ_CHECK(text == expected_text(bytes, source, headers, on_char, off_char));
  if (on_char == off_char || !keeps_pixels(on_char) || !keeps_pixels(off_char))
    return;

  // And back: the header names the icon file, or -o does.
  const std::string icon =
      headers ? header_icon_name(source.c_str()) : std::string("back.icn");
  const PackOptions back = {.overwrite = true,
                            .output_name = "back.icn",
                            .on_char = on_char,
                            .headers = headers};
  const PackResult packed = convert_text_source(output.c_str(), back).result;
  if (icon == output) {  // the header names the text itself
    FUZZ_CHECK(packed == kPackSameFile);
    return;
  }
  FUZZ_CHECK(packed == kPackDone);
  FUZZ_CHECK(contents(icon) == with_spare_bits_cleared(bytes));
}

void pack(unsigned mode, char on_char, const std::string& source,
          const std::string& output, std::string bytes) {
  for (char& c : bytes) {
    if (c == '/') c = '_';
  }
  put(source, bytes);
  const bool headers = (mode & kHeaders) != 0;
  const PackOptions options = {.overwrite = true,
                               .output_name = output,
                               .on_char = on_char,
                               .headers = headers};
  const PackOutcome outcome = convert_text_source(source.c_str(), options);
  FUZZ_CHECK(contents(source) == bytes);  // never written over itself
  FUZZ_CHECK(outcome.result != kPackCannotOpenText &&
             outcome.result != kPackCannotReadText);
  // Every other file is a whole icon.
  DIR* dir = opendir(".");
  FUZZ_CHECK(dir != nullptr);
  while (const struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == source) continue;
    // An output that was there and that no picture replaced.
    if (name == output && contents(name) == "old" &&
        (headers || outcome.result != kPackDone))
      continue;
    FUZZ_CHECK(is_icon(contents(name)));
  }
  closedir(dir);
  if (headers) return;

  if (output == source) {
    FUZZ_CHECK(outcome.result == kPackSameFile && outcome.icon_name == output);
    return;
  }
  FUZZ_CHECK(outcome.result == kPackDone);
  // The icon is the text's first picture, as the reader finds it.
  const int fd = open(source.c_str(), O_RDONLY);
  FUZZ_CHECK(fd >= 0);
  static TextReader reader;
  text_reader_start(&reader, fd);
  IconRecord icon;
  std::string unused;
  FUZZ_CHECK(read_next_picture(&reader, false, on_char, &icon, &unused));
  close(fd);
  FUZZ_CHECK(
      contents(output) ==
      std::string(reinterpret_cast<const char*>(icon.bytes), kIconBytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPreamble) return 0;
  make_scratch();
  const unsigned mode = data[0];
  const char on_char = static_cast<char>(data[1]);
  const char off_char = static_cast<char>(data[2]);
  const std::string source = name_of(data[3], (mode & kSourceText) != 0);
  const std::string output = name_of(data[4], (mode & kOutputText) != 0);
  const std::string bytes(reinterpret_cast<const char*>(data) + kPreamble,
                          size - kPreamble);

  // The conversions run inside the scratch directory, where a header's
  // name leads; the fuzzer's own directory is kept for its files.
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  FUZZ_CHECK(home >= 0);
  FUZZ_CHECK(chdir(g_scratch.c_str()) == 0);
  remove_files();
  if (mode & kOutputThere) put(output, "old");
  if (mode & kPack) {
    pack(mode, on_char, source, output, bytes);
  } else {
    put(source, bytes);
    dump(mode, on_char, off_char, source, output, bytes);
  }
  FUZZ_CHECK(fchdir(home) == 0);
  close(home);
  return 0;
}
