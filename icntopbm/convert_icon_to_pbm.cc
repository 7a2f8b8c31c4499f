// convert_icon_to_pbm.cc - an icon file into a PBM.
#include "icntopbm/convert_icon_to_pbm.h"

#include "format/pbm.h"
#include "input/icon_reader.h"
#include "sys/file_attributes.h"
#include "sys/files.h"
#include "sys/terminal.h"

// Takes one icon through a straight path: refuse a raw picture on a terminal, open, read and
// judge, render, write. The picture is rendered whole in a local buffer, so nothing reaches
// standard output until the icon has proved valid.
IcnToPbmResult convert_icon_to_pbm(const char* icon_name, bool plain) {
  // Raw bytes would only garble the screen, as netpbm's writers refuse.
  if (!plain && is_terminal(kStandardOutput)) {
    return IcnToPbmResult::kRawToTerminal;
  }
  const int fd =
      icon_name == nullptr ? kStandardInput : open_for_reading(icon_name);
  if (fd < 0) return IcnToPbmResult::kCannotOpen;
  IconRecord icon;
  const IconReadResult read =
      read_icon_file(fd, describe_open_file(fd).length, &icon);
  // Closed before the verdict is examined, so neither failure return leaves it open; standard
  // input was not opened here.
  if (icon_name != nullptr) close_file(fd);
  if (read == IconReadResult::kReadFailed) return IcnToPbmResult::kCannotRead;
  if (read == IconReadResult::kIllegal) return IcnToPbmResult::kIllegal;
  char picture[kPbmMostBytes];
  const size_t size = render_pbm(icon, plain, picture);
  return write_all(kStandardOutput, picture, size)
             ? IcnToPbmResult::kDone
             : IcnToPbmResult::kCannotWrite;
}
