// qt_image_read.cc - a picture file read by Qt as a KDE program reads it,
// through QImageReader, the plugin chosen by the file's name and content,
// and written out as a plain PBM; or saved through QImageWriter in a format
// named: how the end-to-end tests reach the Qt image plugin.
//
//   qt_image_read IN             prints "FORMAT WIDTH HEIGHT", then the
//                                picture as a plain PBM, black for 1
//   qt_image_read IN OUT TYPE    saves the picture read as TYPE
//   qt_image_read --mime TYPE    prints the formats Qt reads of a MIME type
//
// FORMAT and the size are QImageReader's answer before the picture is
// read. Every pixel of a picture printed must be black or white. Where
// QT_PLUGIN_PATH is set, Qt's plugins are looked for there alone, so that
// a scratch install's plugin is read and not one the system has installed;
// without it, as any Qt program, where Qt puts them. A failure prints
// QImageReader's or QImageWriter's reason on standard error and exits 1.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <cstdio>
#include <cstdlib>

namespace {

int failed(const char* what, const QString& reason) {
  fprintf(stderr, "qt_image_read: %s: %s\n", what, qUtf8Printable(reason));
  return 1;
}

// The picture as a plain PBM, as icntopbm -plain writes one.
int print_pbm(const QImage& picture) {
  printf("P1\n%d %d\n", picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      if (pixel != 0xFF000000u && pixel != 0xFFFFFFFFu) {
        return failed("a pixel is neither black nor white",
                      QString::asprintf("(%d, %d) is #%08x", x, y, pixel));
      }
      putchar(pixel == 0xFF000000u ? '1' : '0');
    }
    putchar('\n');
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3 && argc != 4) {
    fprintf(stderr,
            "usage: qt_image_read IN [OUT TYPE] | qt_image_read --mime TYPE\n");
    return 2;
  }
  const QByteArray plugin_path = qgetenv("QT_PLUGIN_PATH");
  QCoreApplication application(argc, argv);
  if (!plugin_path.isEmpty()) {
    QCoreApplication::setLibraryPaths(
        QString::fromLocal8Bit(plugin_path).split(QDir::listSeparator()));
  }
  if (argc == 3) {
    if (qstrcmp(argv[1], "--mime") != 0) {
      fprintf(stderr, "qt_image_read: saving needs a TYPE\n");
      return 2;
    }
    for (const QByteArray& format :
         QImageReader::imageFormatsForMimeType(argv[2])) {
      printf("%s\n", format.constData());
    }
    return 0;
  }

  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  const QByteArray format = reader.format();
  const QSize size = reader.size();
  QImage picture;
  if (!reader.read(&picture))
    return failed("cannot read", reader.errorString());
  if (picture.size() != size) {
    return failed(
        "read", QString::asprintf("a picture of %d x %d, not the %d x %d told",
                                  picture.width(), picture.height(),
                                  size.width(), size.height()));
  }
  if (argc == 2) {
    printf("%s %d %d\n", format.constData(), size.width(), size.height());
    return print_pbm(picture);
  }
  QImageWriter writer(QString::fromLocal8Bit(argv[2]), argv[3]);
  if (!writer.write(picture))
    return failed("cannot save", writer.errorString());
  return 0;
}
