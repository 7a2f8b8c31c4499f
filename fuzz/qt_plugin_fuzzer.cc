// qt_plugin_fuzzer.cc - any bytes read by the Qt image plugin as Qt reads a
// file: the plugin taken from its entry point, as Qt's plugin loader takes
// it, asked by content whether it reads the device, and its handler asked
// and made to read, through a QBuffer that Qt's own machinery serves.
// Exactly a 200-byte icon file with the right header is claimed by content
// and reads to a picture of 44 x 32 whose pixels are the icon's bits, black
// on white, which the handler writes back as the same icon; a file that
// begins with the header is still taken by the handler, and any other is
// not; every refused read logs one reason.
//
// The input: a mode byte, whose low three bits are how many bytes before
// the file the device holds, at whose end its position is; then those
// bytes; the rest is the file.
#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QLoggingCategory>
#include <QtGui/QImage>
#include <QtGui/QImageIOHandler>
#include <QtGui/QImageIOPlugin>
#include <cstdint>
#include <cstring>

#include "icon/icon_format.h"
#include "fuzz/fuzz_check.h"

// What Qt's plugin loader looks up in the module.
extern "C" QObject* qt_plugin_instance();

namespace {

constexpr unsigned kBeforeMask = 7;

// The messages of the plugin's category since the last look.
int g_reasons = 0;

void count_reason(QtMsgType type, const QMessageLogContext& context,
                  const QString& message) {
  FUZZ_CHECK(type == QtWarningMsg);
  FUZZ_CHECK(context.category != nullptr &&
             strcmp(context.category, "pixtools.icn") == 0);
  FUZZ_CHECK(!message.isEmpty());
  ++g_reasons;
}

QImageIOPlugin* plugin() {
  static QImageIOPlugin* const instance = [] {
    qInstallMessageHandler(count_reason);
    return qobject_cast<QImageIOPlugin*>(qt_plugin_instance());
  }();
  FUZZ_CHECK(instance != nullptr);
  return instance;
}

// The picture is the icon's: 44 x 32, each pixel black where its bit is
// set and white where it is clear.
void check_picture(const QImage& picture, const uint8_t* icon) {
  FUZZ_CHECK(picture.width() == kRowPixels && picture.height() == kRowCount);
  for (int y = 0; y < kRowCount; ++y) {
    const uint8_t* row = icon + kHeaderBytes + y * kRowBytes;
    for (int x = 0; x < kRowPixels; ++x) {
      const bool on = (row[x / 8] >> (7 - x % 8)) & 1;
      FUZZ_CHECK(picture.pixel(x, y) == (on ? 0xFF000000u : 0xFFFFFFFFu));
    }
  }
}

// The picture written by the handler: the icon it was read from, its spare
// bits cleared.
void check_written(const QImage& picture, const uint8_t* icon) {
  QBuffer written;
  FUZZ_CHECK(written.open(QIODevice::WriteOnly));
  QImageIOHandler* handler = plugin()->create(&written, "icn");
  FUZZ_CHECK(handler->write(picture));
  delete handler;
  const QByteArray& bytes = written.data();
  FUZZ_CHECK(bytes.size() == static_cast<int>(kIconBytes));
  for (size_t i = 0; i < kIconBytes; ++i) {
    const bool last_of_row =
        i >= kHeaderBytes && (i - kHeaderBytes) % kRowBytes == kRowBytes - 1;
    const auto want =
        static_cast<uint8_t>(last_of_row ? icon[i] & 0xF0u : icon[i]);
    FUZZ_CHECK(static_cast<uint8_t>(bytes[static_cast<int>(i)]) == want);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t before = data[0] & kBeforeMask;
  if (size < 1 + before) return 0;
  const uint8_t* file = data + 1 + before;
  const size_t length = size - 1 - before;
  const bool has_header =
      length >= kHeaderBytes && memcmp(file, kIconHeader, kHeaderBytes) == 0;
  const bool valid = has_header && length == kIconBytes;

  QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                   static_cast<int>(size - 1));
  QBuffer device(&bytes);
  FUZZ_CHECK(device.open(QIODevice::ReadOnly));
  FUZZ_CHECK(device.seek(static_cast<qint64>(before)));

  // By name the plugin reads and writes; by content it reads exactly an
  // icon file; under another format's name nothing.
  QImageIOPlugin* icn = plugin();
  FUZZ_CHECK(icn->capabilities(nullptr, "icn") ==
             (QImageIOPlugin::CanRead | QImageIOPlugin::CanWrite));
  FUZZ_CHECK(icn->capabilities(&device, "png") == 0);
  FUZZ_CHECK(icn->capabilities(&device, QByteArray()) ==
             (valid ? QImageIOPlugin::CanRead : 0));

  // Asking takes no byte; reading takes the file.
  QImageIOHandler* handler = icn->create(&device, QByteArray());
  FUZZ_CHECK(handler->canRead() == has_header);
  FUZZ_CHECK(
      handler->option(QImageIOHandler::Size) ==
      (has_header ? QVariant(QSize(kRowPixels, kRowCount)) : QVariant()));
  FUZZ_CHECK(device.pos() == static_cast<qint64>(before));
  g_reasons = 0;
  QImage picture;
  const bool read = handler->read(&picture);
  delete handler;
  FUZZ_CHECK(read == valid);
  if (valid) {
    FUZZ_CHECK(g_reasons == 0);
    FUZZ_CHECK(picture.format() == QImage::Format_Mono);
    check_picture(picture, file);
    check_written(picture, file);
  } else {
    FUZZ_CHECK(g_reasons == 1);
    FUZZ_CHECK(picture.isNull());
  }
  return 0;
}
