// pixbuf_loader_fuzzer.cc - any bytes read by the gdk-pixbuf loader, as
// gdk-pixbuf reads a file: in pieces through the loader's incremental entry
// points, and whole through its one-shot load. Exactly a 200-byte icon file
// with the right header gives a picture of 44 x 32 whose pixels are the
// icon's bits, black on white; anything else an error and no picture.
//
// The input: a mode byte, whose low three bits are how many size bytes
// follow and whose next bit has the size callback ask for no picture (as
// gdk_pixbuf_get_file_info does), then the size bytes, each one less than
// the length of the next piece, taken in turn; the rest is the file.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "icon/icon_format.h"
#include "fuzz/fuzz_check.h"

// What gdk-pixbuf looks up in the module.
extern "C" void fill_vtable(GdkPixbufModule* module);
extern "C" void fill_info(GdkPixbufFormat* info);

namespace {

constexpr unsigned kSizeCountMask = 7;
constexpr unsigned kNoPicture = 8;

// What the loader handed back through its callbacks.
struct Seen {
  bool no_picture;  // the size callback answers 0 x 0
  int sizes;
  int prepared;
  int updated;
  GdkPixbuf* picture;
};

void on_size(int* width, int* height, gpointer data) {
  auto* seen = static_cast<Seen*>(data);
  FUZZ_CHECK(*width == kRowPixels && *height == kRowCount);
  ++seen->sizes;
  if (seen->no_picture) *width = *height = 0;
}

// The callbacks' types are gdk-pixbuf's, pointers to const or not.
// cppcheck-suppress constParameter
void on_prepared(GdkPixbuf* picture, GdkPixbufAnimation* animation,
                 gpointer data) {
  auto* seen = static_cast<Seen*>(data);
  FUZZ_CHECK(animation == nullptr);
  FUZZ_CHECK(seen->sizes == 1 && seen->prepared == 0 && seen->updated == 0);
  ++seen->prepared;
  g_object_ref(picture);
  seen->picture = picture;
}

// cppcheck-suppress constParameter
void on_updated(GdkPixbuf* picture, int x, int y, int width, int height,
                gpointer data) {
  auto* seen = static_cast<Seen*>(data);
  FUZZ_CHECK(picture == seen->picture && seen->prepared == 1);
  // The whole picture at once.
  FUZZ_CHECK(x == 0 && y == 0 && width == kRowPixels && height == kRowCount);
  ++seen->updated;
}

// The picture is the icon's: 44 x 32, three opaque channels of 8 bits,
// each pixel black where its bit is set and white where it is clear.
void check_picture(GdkPixbuf* picture, const uint8_t* icon) {
  FUZZ_CHECK(gdk_pixbuf_get_width(picture) == kRowPixels);
  FUZZ_CHECK(gdk_pixbuf_get_height(picture) == kRowCount);
  FUZZ_CHECK(gdk_pixbuf_get_colorspace(picture) == GDK_COLORSPACE_RGB);
  FUZZ_CHECK(gdk_pixbuf_get_bits_per_sample(picture) == 8);
  FUZZ_CHECK(gdk_pixbuf_get_n_channels(picture) == 3);
  FUZZ_CHECK(!gdk_pixbuf_get_has_alpha(picture));
  const guint8* pixels = gdk_pixbuf_read_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < kRowCount; ++y) {
    const uint8_t* row = icon + kHeaderBytes + y * kRowBytes;
    for (int x = 0; x < kRowPixels; ++x) {
      const bool on = (row[x / 8] >> (7 - x % 8)) & 1;
      const guint8* pixel = pixels + y * stride + x * 3;
      for (int channel = 0; channel < 3; ++channel) {
        FUZZ_CHECK(pixel[channel] == (on ? 0x00 : 0xFF));
      }
    }
  }
}

void check_refusal(const GError* error) {
  FUZZ_CHECK(error != nullptr);
  FUZZ_CHECK(error->domain == GDK_PIXBUF_ERROR);
  FUZZ_CHECK(error->code == GDK_PIXBUF_ERROR_CORRUPT_IMAGE);
  FUZZ_CHECK(error->message != nullptr && error->message[0] != '\0');
}

const GdkPixbufModule& loader() {
  static GdkPixbufModule module = [] {
    GdkPixbufModule filled = {};
    fill_vtable(&filled);
    return filled;
  }();
  return module;
}

// The file in pieces, as GdkPixbufLoader passes it on: no piece after one
// is refused, and the load stopped in any case.
void load_in_pieces(const uint8_t* sizes, size_t size_count,
                    const uint8_t* file, size_t length, bool no_picture,
                    bool valid) {
  const GdkPixbufModule& module = loader();
  Seen seen = {};
  seen.no_picture = no_picture;
  GError* error = nullptr;
  gpointer context =
      module.begin_load(on_size, on_prepared, on_updated, &seen, &error);
  FUZZ_CHECK(context != nullptr && error == nullptr);
  bool taken = true;
  size_t offset = 0;
  for (size_t piece = 0; taken && offset < length; ++piece) {
    size_t next = length - offset;
    if (size_count > 0 && sizes[piece % size_count] + 1u < next) {
      next = sizes[piece % size_count] + 1u;
    }
    taken = module.load_increment(context, file + offset,
                                  static_cast<guint>(next), &error);
    FUZZ_CHECK(taken == (error == nullptr));
    offset += next;
  }
  if (!taken) {
    FUZZ_CHECK(!valid);
    check_refusal(error);
    g_clear_error(&error);
  }
  const bool stopped = module.stop_load(context, taken ? &error : nullptr);
  if (!taken) {
    FUZZ_CHECK(!stopped);
  } else {
    FUZZ_CHECK(stopped == valid);
    if (valid) {
      FUZZ_CHECK(error == nullptr);
    } else {
      check_refusal(error);
      g_clear_error(&error);
    }
  }
  if (valid) {
    FUZZ_CHECK(seen.sizes == 1);
    FUZZ_CHECK(seen.prepared == (no_picture ? 0 : 1));
    FUZZ_CHECK(seen.updated == seen.prepared);
  } else {
    FUZZ_CHECK(seen.sizes == 0 && seen.prepared == 0 && seen.updated == 0);
  }
  if (seen.picture != nullptr) {
    check_picture(seen.picture, file);
    g_object_unref(seen.picture);
  }
}

// The file whole, as gdk_pixbuf_new_from_file hands it over.
void load_whole(const uint8_t* file, size_t length, bool valid) {
  static const int memory = memfd_create("icon-file", 0);
  FUZZ_CHECK(memory >= 0);
  FUZZ_CHECK(ftruncate(memory, 0) == 0);
  FUZZ_CHECK(pwrite(memory, file, length, 0) == static_cast<ssize_t>(length));
  // The stream shares the descriptor's offset, which the last one left at
  // its end.
  FUZZ_CHECK(lseek(memory, 0, SEEK_SET) == 0);
  FILE* stream = fdopen(dup(memory), "rb");
  FUZZ_CHECK(stream != nullptr);
  GError* error = nullptr;
  GdkPixbuf* picture = loader().load(stream, &error);
  fclose(stream);
  FUZZ_CHECK((picture != nullptr) == valid);
  if (valid) {
    FUZZ_CHECK(error == nullptr);
    check_picture(picture, file);
    g_object_unref(picture);
  } else {
    check_refusal(error);
    g_error_free(error);
  }
}

// gdk-pixbuf's test of an anchored pattern, for the two kinds of mask byte
// the loader's uses: ' ', the byte itself, and 'z', a zero byte.
FUZZ_MODEL bool signature_matches(const GdkPixbufModulePattern& pattern,
                                  const uint8_t* file, size_t length) {
  FUZZ_CHECK(strlen(pattern.mask) == strlen(pattern.prefix));
  for (size_t i = 0; pattern.prefix[i] != '\0'; ++i) {
    if (i >= length) return false;
    const char mask = pattern.mask[i];
    FUZZ_CHECK(mask == ' ' || mask == 'z');
    const uint8_t wanted =
        mask == 'z' ? 0 : static_cast<uint8_t>(pattern.prefix[i]);
    if (file[i] != wanted) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0];
  const size_t size_count = mode & kSizeCountMask;
  if (size < 1 + size_count) return 0;
  const uint8_t* sizes = data + 1;
  const uint8_t* file = data + 1 + size_count;
  const size_t length = size - 1 - size_count;
  const bool valid =
      length == kIconBytes && memcmp(file, kIconHeader, kHeaderBytes) == 0;

  load_in_pieces(sizes, size_count, file, length, (mode & kNoPicture) != 0,
                 valid);
  load_whole(file, length, valid);

  // The signature gdk-pixbuf matches a file's first bytes against: it
  // matches exactly where they are the header.
  GdkPixbufFormat info = {};
  fill_info(&info);
  FUZZ_CHECK(
      signature_matches(info.signature[0], file, length) ==
      (length >= kHeaderBytes && memcmp(file, kIconHeader, kHeaderBytes) == 0));
  FUZZ_CHECK(info.signature[1].prefix == nullptr);
  return 0;
}
