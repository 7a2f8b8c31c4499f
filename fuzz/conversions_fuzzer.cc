// conversions_fuzzer.cc - whole conversions on real files in a scratch
// directory: an icon file of any bytes dumped (and a picture packed back),
// or a text of any bytes packed, with -w. A file is never written over its
// own source, an icon is never half written, and what is written is what
// the icon or the text says: in header mode, every icon that the text's
// header lines name, with its rows, as a reading of the text by the
// format's rules alone finds them (fuzz/text_model.h).
//
// The input: a mode byte, the on-char, the off-char, a byte for each of the
// two names, then the file's bytes. Names come from a small alphabet with no
// '/', and every '/' of a text becomes '_', so that no header names a file
// outside the scratch directory.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "pixdump/pixdump_conversion.h"
#include "pixpack/pixpack_conversion.h"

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

// The conversions here run without --strict, or with it on pictures it
// must pass: none is ever refused.
void no_refusal(const char* /*text_name*/, const PictureVerdict& /*verdict*/) {
  FUZZ_CHECK(false);
}

bool keeps_pixels(char c) {
  return c != '\0' && c != '\r' && c != '\n' && c != '\x1A';
}

void dump(unsigned mode, char on_char, char off_char, const std::string& source,
          const std::string& output, const std::string& bytes) {
  const bool headers = (mode & kHeaders) != 0;
  const bool valid = model_is_icon_file(bytes);
  const DumpOptions options = {.overwrite = true,
                               .output_name = output,
                               .on_char = on_char,
                               .off_char = off_char,
                               .headers = headers};
  const DumpOutcome result = convert_icon_file(source.c_str(), options);
  FUZZ_CHECK(contents(source) == bytes);  // the icon file is only read
  if (!valid) {
    FUZZ_CHECK(result.result == kDumpIllegalIcon);
    return;
  }
  if (output == source) {
    FUZZ_CHECK(result.result == kDumpTextFile &&
               result.written.result == WriteResult::kSameFile);
    return;
  }
  FUZZ_CHECK(result.result == kDumpDone);
  const std::string text = contents(output);
  FUZZ_CHECK(text == model_picture_text(bytes, on_char, off_char,
                                        headers ? &source : nullptr));
  if (on_char == off_char || !keeps_pixels(on_char) || !keeps_pixels(off_char))
    return;

  // And back: the header names the icon file, or -o does.
  const std::string icon =
      headers ? model_header_name(source) : std::string("back.icn");
  const PackOptions back = {.overwrite = true,
                            .output_name = "back.icn",
                            .on_char = on_char,
                            .headers = headers};
  const PackOutcome packed =
      convert_text_source(output.c_str(), back, no_refusal);
  if (icon == output) {  // the header names the text itself
    FUZZ_CHECK(packed.result == kPackIconFile &&
               packed.written == WriteResult::kSameFile);
    return;
  }
  FUZZ_CHECK(packed.result == kPackDone);
  FUZZ_CHECK(contents(icon) == model_spare_bits_cleared(bytes));

  // Every picture pixdump writes with two characters that can stand for
  // pixels passes --strict, into the same icon.
  FUZZ_CHECK(unlink(icon.c_str()) == 0);
  PackOptions strict = back;
  strict.strict = true;
  const PackOutcome checked =
      convert_text_source(output.c_str(), strict, no_refusal);
  FUZZ_CHECK(checked.result == kPackDone && checked.refused == 0);
  FUZZ_CHECK(contents(icon) == model_spare_bits_cleared(bytes));
}

// How much a failure of an icon file weighs: the one error line of a text
// that fails in several ways names the heaviest, and of those the last.
int weight(WriteResult written) {
  switch (written) {
    case WriteResult::kSameFile:
      return 3;
    case WriteResult::kCannotOpen:
      return 2;
    default:
      return 0;
  }
}

void pack(unsigned mode, char on_char, const std::string& source,
          const std::string& output, std::string bytes) {
  for (char& c : bytes) {
    if (c == '/') c = '_';
  }
  put(source, bytes);
  const bool headers = (mode & kHeaders) != 0;
  const bool output_was_there = (mode & kOutputThere) != 0;
  const PackOptions options = {.overwrite = true,
                               .output_name = output,
                               .on_char = on_char,
                               .headers = headers};
  const PackOutcome outcome =
      convert_text_source(source.c_str(), options, no_refusal);
  FUZZ_CHECK(contents(source) == bytes);  // never written over itself

  // The icons due, by name, and the failure the text reports: a header that
  // names the text itself is skipped, and a name too long for the system
  // cannot be opened.
  std::map<std::string, std::string> icons;
  PackOutcome expected;
  for (const ModelPicture& picture :
       model_pictures(bytes, headers, on_char, output)) {
    WriteResult written = WriteResult::kWritten;
    if (picture.name == source) {
      written = WriteResult::kSameFile;
    } else if (picture.name.size() > NAME_MAX) {
      written = WriteResult::kCannotOpen;
    } else {
      icons[picture.name] = picture.icon;
    }
    if (written != WriteResult::kWritten &&
        weight(written) >= weight(expected.written)) {
      expected.result = kPackIconFile;
      expected.written = written;
      expected.icon_name = picture.name;
    }
  }
  FUZZ_CHECK(outcome.result == expected.result);
  if (expected.result != kPackDone) {
    FUZZ_CHECK(outcome.written == expected.written);
    FUZZ_CHECK(outcome.icon_name == expected.icon_name);
  }

  // Nothing else is written: every file but the source is an icon due, or
  // the output that was there, when no icon was due under its name.
  DIR* dir = opendir(".");
  FUZZ_CHECK(dir != nullptr);
  size_t found = 0;
  while (const struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == source) continue;
    const auto icon = icons.find(name);
    if (icon != icons.end()) {
      FUZZ_CHECK(contents(name) == icon->second);
      ++found;
    } else {
      FUZZ_CHECK(name == output && output_was_there && contents(name) == "old");
    }
  }
  closedir(dir);
  FUZZ_CHECK(found == icons.size());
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
