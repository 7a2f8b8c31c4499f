// icn_qt_plugin.cc - the Qt image plugin of icon files: an icon file read
// whole as a picture of 44 x 32, black on white, through QImageReader (and
// so by KDE's programs); a picture of 44 x 32 written as an icon file.
//
// Qt asks for a subclass of QImageIOPlugin, which makes handlers, and of
// QImageIOHandler, which reads and writes through a device. Both are thin
// adapters: the plain functions before them judge the file's bytes, make
// the picture and make the icon, and a refusal's reason goes to Qt's log
// (category "pixtools.icn"), as QImageReader takes no reason from a handler.
#include <QtCore/QIODevice>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSize>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtGui/QImageIOHandler>
#include <QtGui/QImageIOPlugin>
#include <cstring>

#include "desktop/dark_pixel.h"
#include "icon/icon_format.h"

namespace {

Q_LOGGING_CATEGORY(icn_log, "pixtools.icn")

// The colours of the picture's two indices: an off pixel, a clear bit, is
// white, and an on pixel, a set bit, black.
constexpr QRgb kOffColour = 0xFFFFFFFFu;
constexpr QRgb kOnColour = 0xFF000000u;

// What the bytes of a file are. The order is that of the table below.
enum class IconVerdict { kIcon, kTooShort, kTooLong, kNotIcon, kUnreadable };

constexpr const char* kRefusals[] = {
    nullptr,
    "Icon file too short: %1 bytes, where an icon file holds exactly 200",
    "Icon file too long: more than 200 bytes, where an icon file holds "
    "exactly 200",
    "Not an icon file: its first 8 bytes are not the header of a 44 x 32 "
    "icon",
    "Cannot read the icon file",
};

// Judges `length` bytes, all that a file holds or one past a record of it:
// a file with another header is not an icon file whatever its length, as
// soon as its first 8 bytes are there.
IconVerdict judge_icon_file(const unsigned char* bytes, size_t length,
                            IconRecord* icon) {
  if (length >= kHeaderBytes && memcmp(bytes, kIconHeader, kHeaderBytes) != 0) {
    return IconVerdict::kNotIcon;
  }
  if (length > kIconBytes) return IconVerdict::kTooLong;
  if (!take_icon_file(bytes, length, icon)) return IconVerdict::kTooShort;
  return IconVerdict::kIcon;
}

// Reads the file from the device's position to its end, or one byte past a
// record, and judges it.
IconVerdict read_icon_file(QIODevice* device, IconRecord* icon,
                           size_t* length) {
  unsigned char bytes[kIconBytes + 1];
  *length = 0;
  while (*length < sizeof bytes) {
    const qint64 got =
        device->read(reinterpret_cast<char*>(bytes) + *length,
                     static_cast<qint64>(sizeof bytes - *length));
    if (got < 0) return IconVerdict::kUnreadable;
    if (got == 0) break;
    *length += static_cast<size_t>(got);
  }
  return judge_icon_file(bytes, *length, icon);
}

// Whether the device's next 8 bytes are the header, peeked at, not taken.
bool begins_with_icon_header(QIODevice* device) {
  if (device == nullptr || !device->isReadable()) return false;
  unsigned char header[kHeaderBytes];
  return device->peek(reinterpret_cast<char*>(header), kHeaderBytes) ==
             static_cast<qint64>(kHeaderBytes) &&
         memcmp(header, kIconHeader, kHeaderBytes) == 0;
}

// Whether the device holds an icon file, as far as can be told without
// taking a byte of it: the header, and 200 bytes from its position on
// where the device knows its size. This is how a file without a name of
// the format is known by its content.
bool holds_icon_file(QIODevice* device) {
  return begins_with_icon_header(device) &&
         (device->isSequential() ||
          device->size() - device->pos() == static_cast<qint64>(kIconBytes));
}

// The picture of `icon`, or a null picture where there is no memory for
// one. A picture of one bit per pixel keeps the bits in the icon file's
// own order, the most significant bit of a row's first byte its leftmost
// pixel, so each row is copied as it stands, its spare bits cleared.
QImage picture_of(const IconRecord& icon) {
  QImage picture(kRowPixels, kRowCount, QImage::Format_Mono);
  if (picture.isNull()) return picture;
  picture.setColorTable({kOffColour, kOnColour});
  picture.fill(0);
  constexpr auto kPixelBits = static_cast<unsigned char>(
      0xFFu << (kRowBytes * 8 - static_cast<size_t>(kRowPixels)));
  for (int row = 0; row < kRowCount; ++row) {
    unsigned char* line = picture.scanLine(row);
    memcpy(line, icon_row(icon, row), kRowBytes);
    line[kRowBytes - 1] &= kPixelBits;
  }
  return picture;
}

// The icon of a picture of 44 x 32, each pixel on where it is dark.
IconRecord icon_of(const QImage& picture) {
  const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
  IconRecord icon;
  set_icon_header(&icon);
  for (int row = 0; row < kRowCount; ++row) {
    // The row as a line of text, newline and all, as pack_row reads one.
    char line[kRowPixels + 2];
    const auto* pixel =
        reinterpret_cast<const QRgb*>(pixels.constScanLine(row));
    for (int x = 0; x < kRowPixels; ++x) {
      const QRgb value = pixel[x];
      const bool dark = is_dark_pixel(static_cast<unsigned>(qRed(value)),
                                      static_cast<unsigned>(qGreen(value)),
                                      static_cast<unsigned>(qBlue(value)),
                                      static_cast<unsigned>(qAlpha(value)));
      line[x] = dark ? '1' : '0';
    }
    line[kRowPixels] = '\n';
    line[kRowPixels + 1] = '\0';
    set_icon_row(&icon, row, pack_row(line, '1'));
  }
  return icon;
}

// Reads and writes one icon file through the device Qt gives it.
class IconHandler : public QImageIOHandler {
 public:
  // Qt asks this of a handler it chose by a file's name too, and drops one
  // that says no for another that knows the content. The header alone
  // answers, so that a file named as an icon file that begins as one, but
  // is cut or too long, is refused by read() with its reason, while one
  // of another format under that name goes to the handler of its format.
  bool canRead() const override {
    if (!begins_with_icon_header(device())) return false;
    setFormat("icn");
    return true;
  }

  bool read(QImage* image) override {
    IconRecord icon;
    size_t length = 0;
    const IconVerdict verdict = read_icon_file(device(), &icon, &length);
    if (verdict != IconVerdict::kIcon) {
      const QString reason =
          QString::fromLatin1(kRefusals[static_cast<int>(verdict)]);
      qCWarning(
          icn_log, "%s",
          qUtf8Printable(verdict == IconVerdict::kTooShort ? reason.arg(length)
                                                           : reason));
      return false;
    }
    QImage picture = picture_of(icon);
    if (picture.isNull()) {
      qCWarning(icn_log, "Not enough memory for the picture of an icon file");
      return false;
    }
    *image = picture;
    return true;
  }

  bool write(const QImage& image) override {
    if (image.width() != kRowPixels || image.height() != kRowCount) {
      qCWarning(icn_log,
                "An icon file holds a picture of 44 x 32 pixels, not %d x %d: "
                "scale it first",
                image.width(), image.height());
      return false;
    }
    const IconRecord icon = icon_of(image);
    return device()->write(reinterpret_cast<const char*>(icon.bytes),
                           static_cast<qint64>(kIconBytes)) ==
           static_cast<qint64>(kIconBytes);
  }

  // The size and kind of the picture, told without reading it, for a file
  // that begins as an icon file.
  bool supportsOption(ImageOption option) const override {
    return option == Size || option == ImageFormat;
  }

  QVariant option(ImageOption option) const override {
    if (!begins_with_icon_header(device())) return {};
    if (option == Size) return QSize(kRowPixels, kRowCount);
    if (option == ImageFormat) return QImage::Format_Mono;
    return {};
  }
};

}  // namespace

// The plugin Qt loads: handlers for the format "icn", which Qt's readers
// choose by the suffix .icn in any case, or by a device's content.
class IconPlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE
                    "icn_qt_plugin.json")

 public:
  Capabilities capabilities(QIODevice* device,
                            const QByteArray& format) const override {
    if (format == "icn") return CanRead | CanWrite;
    // Another format's name, or none and no device to look at. Without a
    // name an icon file is known by its content; it is written only where
    // it is asked for by name.
    if (!format.isEmpty() || !holds_icon_file(device)) return {};
    return CanRead;
  }

  QImageIOHandler* create(QIODevice* device,
                          const QByteArray& format) const override {
    auto* handler = new IconHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("icn") : format);
    return handler;
  }
};

#include "icn_qt_plugin.moc"
