// icon_reader.cc - an icon file read whole and judged by the icon format.
#include "input/icon_reader.h"

#include "sys/files.h"

IconReadResult read_icon_file(int fd, long known_length, IconRecord* icon) {
  // One byte more than a record, so that a longer file shows as one.
  unsigned char buffer[kIconBytes + 1];
  const size_t wanted = known_length == static_cast<long>(kIconBytes)
                            ? kIconBytes
                            : sizeof buffer;
  const long length = read_up_to(fd, buffer, wanted);
  if (length < 0) return IconReadResult::kReadFailed;
  return take_icon_file(buffer, static_cast<size_t>(length), icon)
             ? IconReadResult::kValid
             : IconReadResult::kIllegal;
}
