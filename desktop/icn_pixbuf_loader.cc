// icn_pixbuf_loader.cc - the gdk-pixbuf loader of icon files: an icon file,
// whole or as it arrives, as a picture of 44 x 32, black on white; and a
// picture of 44 x 32 saved as an icon file.
//
// gdk-pixbuf looks up two functions in the module, fill_info and
// fill_vtable; nothing else is exported.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmodule.h>

#include <cstdio>
#include <cstring>

#include "desktop/dark_pixel.h"
#include "icon/icon_format.h"

namespace {

// The value of an on pixel and of an off pixel in each of the picture's
// three channels: black and white. The picture has no alpha channel, so
// every pixel is opaque.
constexpr char kOnValue = '\x00';
constexpr char kOffValue = '\xFF';

// An icon file being read: the callbacks of the one who reads it, and the
// bytes that have come so far, at most a whole record. An icon file has a
// single size, so its picture is made once the file is known to be whole.
struct IconLoad {
  GdkPixbufModuleSizeFunc size_func;
  GdkPixbufModulePreparedFunc prepared_func;
  GdkPixbufModuleUpdatedFunc updated_func;
  gpointer user_data;
  IconRecord gathered;
  size_t length;
  bool refused;  // an error was given: no picture is made
};

void refuse(IconLoad* load, GError** error, const char* message) {
  load->refused = true;
  g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                      message);
}

// Takes the next bytes of the file. A file longer than a record is refused
// at its 201st byte, and one whose first 8 bytes are not the header as soon
// as they are there, without waiting for the rest.
bool gather(IconLoad* load, const guchar* bytes, size_t size, GError** error) {
  if (size == 0) return true;
  if (size > kIconBytes - load->length) {
    refuse(load, error,
           "Icon file too long: more than 200 bytes, where an icon file "
           "holds exactly 200");
    return false;
  }
  const bool header_was_there = load->length >= kHeaderBytes;
  memcpy(load->gathered.bytes + load->length, bytes, size);
  load->length += size;
  if (!header_was_there && load->length >= kHeaderBytes &&
      !icon_header_is_valid(load->gathered)) {
    refuse(load, error,
           "Not an icon file: its first 8 bytes are not the header of a "
           "44 x 32 icon");
    return false;
  }
  return true;
}

// The picture of `icon`: each row rendered with the channel values of black
// and white as its on-char and off-char, so that the row's text is its
// pixels' values, in the format's own bit order.
GdkPixbuf* picture_of(const IconRecord& icon, GError** error) {
  GdkPixbuf* picture =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kRowPixels, kRowCount);
  if (picture == nullptr) {
    g_set_error_literal(error, GDK_PIXBUF_ERROR,
                        GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                        "Not enough memory for the picture of an icon file");
    return nullptr;
  }
  guchar* pixels = gdk_pixbuf_get_pixels(picture);
  const size_t stride = static_cast<size_t>(gdk_pixbuf_get_rowstride(picture));
  for (int row = 0; row < kRowCount; ++row) {
    const RowText values = render_row(icon_row(icon, row), kOnValue, kOffValue);
    guchar* pixel = pixels + static_cast<size_t>(row) * stride;
    for (int x = 0; x < kRowPixels; ++x, pixel += 3) {
      const auto value = static_cast<guchar>(values.chars[x]);
      pixel[0] = pixel[1] = pixel[2] = value;
    }
  }
  return picture;
}

// Judges the file once all of it has come and hands its picture over. The
// size is told only then, so that a file that does not load never has it
// told (gdk_pixbuf_get_file_info asks it so).
bool finish(const IconLoad& load, GError** error) {
  if (load.refused) return false;
  IconRecord icon;
  if (!take_icon_file(load.gathered.bytes, load.length, &icon)) {
    // Every byte that came was taken, and the header was checked when it
    // came: the file is short.
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                "Icon file too short: %" G_GSIZE_FORMAT
                " bytes, where an icon file holds exactly 200",
                load.length);
    return false;
  }
  int width = kRowPixels;
  int height = kRowCount;
  if (load.size_func != nullptr) {
    load.size_func(&width, &height, load.user_data);
    // A size of nothing asks for no picture: the file's size and format
    // were all that was wanted.
    if (width <= 0 || height <= 0) return true;
  }
  // gdk-pixbuf scales the picture itself to any other size that was asked.
  GdkPixbuf* picture = picture_of(icon, error);
  if (picture == nullptr) return false;
  if (load.prepared_func != nullptr) {
    load.prepared_func(picture, nullptr, load.user_data);
  }
  if (load.updated_func != nullptr) {
    load.updated_func(picture, 0, 0, kRowPixels, kRowCount, load.user_data);
  }
  g_object_unref(picture);
  return true;
}

gpointer begin_load(GdkPixbufModuleSizeFunc size_func,
                    GdkPixbufModulePreparedFunc prepared_func,
                    GdkPixbufModuleUpdatedFunc updated_func, gpointer user_data,
                    GError** /*error*/) {
  IconLoad* load = g_new0(IconLoad, 1);
  load->size_func = size_func;
  load->prepared_func = prepared_func;
  load->updated_func = updated_func;
  load->user_data = user_data;
  return load;
}

gboolean load_increment(gpointer context, const guchar* bytes, guint size,
                        GError** error) {
  return gather(static_cast<IconLoad*>(context), bytes, size, error);
}

gboolean stop_load(gpointer context, GError** error) {
  auto* load = static_cast<IconLoad*>(context);
  const bool done = finish(*load, error);
  g_free(load);
  return done;
}

void keep_picture(GdkPixbuf* picture, GdkPixbufAnimation* /*animation*/,
                  gpointer kept) {
  g_object_ref(picture);
  *static_cast<GdkPixbuf**>(kept) = picture;
}

// The whole file at once: one byte past a record is enough to refuse it.
GdkPixbuf* load_at_once(FILE* file, GError** error) {
  guchar bytes[kIconBytes + 1];
  const size_t length = fread(bytes, 1, sizeof bytes, file);
  if (ferror(file)) {
    g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_FAILED,
                        "Cannot read the icon file");
    return nullptr;
  }
  GdkPixbuf* picture = nullptr;
  IconLoad icon_load = {};
  icon_load.prepared_func = keep_picture;
  icon_load.user_data = &picture;
  if (!gather(&icon_load, bytes, length, error) || !finish(icon_load, error)) {
    return nullptr;
  }
  return picture;
}

// Whether a pixel, of three channels and maybe an alpha, is an on pixel.
bool is_on_pixel(const guchar* pixel, bool has_alpha) {
  return is_dark_pixel(pixel[0], pixel[1], pixel[2],
                       has_alpha ? pixel[3] : 255u);
}

gboolean save_to_callback(GdkPixbufSaveFunc save_func, gpointer user_data,
                          GdkPixbuf* picture, gchar** option_keys,
                          gchar** /*option_values*/, GError** error) {
  if (option_keys != nullptr && option_keys[0] != nullptr) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_BAD_OPTION,
                "An icon file takes no options: \"%s\" is not one",
                option_keys[0]);
    return FALSE;
  }
  const int width = gdk_pixbuf_get_width(picture);
  const int height = gdk_pixbuf_get_height(picture);
  if (width != kRowPixels || height != kRowCount) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_FAILED,
                "An icon file holds a picture of 44 x 32 pixels, not %d x %d: "
                "scale it first",
                width, height);
    return FALSE;
  }
  const bool has_alpha = gdk_pixbuf_get_has_alpha(picture);
  const auto channels = static_cast<size_t>(gdk_pixbuf_get_n_channels(picture));
  const auto stride = static_cast<size_t>(gdk_pixbuf_get_rowstride(picture));
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  IconRecord icon;
  set_icon_header(&icon);
  for (int row = 0; row < kRowCount; ++row) {
    // The row as a line of text, newline and all, as pack_row reads one.
    char line[kRowPixels + 2];
    const guchar* pixel = pixels + static_cast<size_t>(row) * stride;
    for (int x = 0; x < kRowPixels; ++x, pixel += channels) {
      line[x] = is_on_pixel(pixel, has_alpha) ? '1' : '0';
    }
    line[kRowPixels] = '\n';
    line[kRowPixels + 1] = '\0';
    set_icon_row(&icon, row, pack_row(line, '1'));
  }
  return save_func(reinterpret_cast<const gchar*>(icon.bytes), kIconBytes,
                   error, user_data);
}

// The signature is the header. A pattern is a C string, which cannot hold
// the header's zero bytes: each of those is matched by its mask, 'z', and
// every other byte exactly, by ' '.
struct Signature {
  char prefix[kHeaderBytes + 1];
  char mask[kHeaderBytes + 1];
};

constexpr Signature make_signature() {
  Signature signature = {};
  for (size_t i = 0; i < kHeaderBytes; ++i) {
    const bool zero = kIconHeader[i] == 0;
    signature.prefix[i] = zero ? 'z' : static_cast<char>(kIconHeader[i]);
    signature.mask[i] = zero ? 'z' : ' ';
  }
  return signature;
}

// gdk-pixbuf keeps pointers to these for as long as the module is loaded.
constinit Signature g_signature = make_signature();
constinit GdkPixbufModulePattern g_patterns[] = {
    {g_signature.prefix, g_signature.mask, 100}, {nullptr, nullptr, 0}};
constinit char g_name[] = "icn";
constinit char g_domain[] = "pixtools";
constinit char g_description[] = "pixtools icon of 44 x 32 pixels";
constinit char g_mime_type[] = "image/x-pixtools-icn";
constinit char g_extension[] = "icn";
constinit char g_license[] = "MIT";
constinit gchar* g_mime_types[] = {g_mime_type, nullptr};
constinit gchar* g_extensions[] = {g_extension, nullptr};

}  // namespace

extern "C" G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
  info->name = g_name;
  info->signature = g_patterns;
  info->domain = g_domain;
  info->description = g_description;
  info->mime_types = g_mime_types;
  info->extensions = g_extensions;
  // The loader keeps no state between loads, so gdk-pixbuf may run several
  // at once.
  info->flags = GDK_PIXBUF_FORMAT_WRITABLE | GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = g_license;
}

extern "C" G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
  module->load = load_at_once;
  module->begin_load = begin_load;
  module->stop_load = stop_load;
  module->load_increment = load_increment;
  module->save_to_callback = save_to_callback;
}
