// pixbuf_convert.cc - a picture file read by gdk-pixbuf as an image viewer
// reads it, the loader chosen by the file's content and name, and saved in
// a format gdk-pixbuf writes: how the end-to-end tests reach the loaders'
// reading of a whole file and their saving.
//
//   pixbuf_convert IN                      prints "FORMAT WIDTH HEIGHT"
//   pixbuf_convert IN OUT TYPE [KEY=VALUE]  and saves the picture as TYPE
//
// The picture is read at once (gdk_pixbuf_new_from_file), then the format
// and size are gdk-pixbuf's answer for the file (gdk_pixbuf_get_file_info,
// which reads it as it arrives). A failure prints gdk-pixbuf's message on
// standard error and exits 1.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstring>

namespace {

int failed(const char* what, GError* error) {
  fprintf(stderr, "pixbuf_convert: %s: %s\n", what,
          error != nullptr ? error->message : "no reason given");
  if (error != nullptr) g_error_free(error);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4 && argc != 5) {
    fprintf(stderr, "usage: pixbuf_convert IN [OUT TYPE [KEY=VALUE]]\n");
    return 2;
  }
  GError* error = nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(argv[1], &error);
  if (picture == nullptr) return failed("cannot load", error);
  int width = 0;
  int height = 0;
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(argv[1], &width, &height);
  if (format == nullptr) {
    g_object_unref(picture);
    return failed("loaded, but no format known", nullptr);
  }
  gchar* name = gdk_pixbuf_format_get_name(format);
  printf("%s %d %d\n", name, width, height);
  g_free(name);
  if (argc == 2) {
    g_object_unref(picture);
    return 0;
  }
  char* keys[2] = {nullptr, nullptr};
  char* values[2] = {nullptr, nullptr};
  if (argc == 5) {
    char* equals = strchr(argv[4], '=');
    if (equals == nullptr) {
      fprintf(stderr, "pixbuf_convert: an option is KEY=VALUE\n");
      return 2;
    }
    *equals = '\0';
    keys[0] = argv[4];
    values[0] = equals + 1;
  }
  const bool saved =
      gdk_pixbuf_savev(picture, argv[2], argv[3], keys, values, &error);
  g_object_unref(picture);
  return saved ? 0 : failed("cannot save", error);
}
