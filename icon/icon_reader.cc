// icon_reader.cc - an icon file read whole and judged by the icon format.
#include "icon/icon_reader.h"

#include "sys/files.h"

namespace {

IconReadResult judge_icon_file(long length, IconRecord* icon,
                               IconFileBytes* read) {
  if (length < 0) return IconReadResult::kReadFailed;
  read->length = static_cast<size_t>(length);
  return take_icon_file(read->bytes, read->length, icon)
             ? IconReadResult::kValid
             : IconReadResult::kIllegal;
}

// One byte more than a record, so that a longer file shows as one.
constexpr size_t kBytesWanted = sizeof IconFileBytes::bytes;

}  // namespace

IconReadResult read_icon_file(int fd, long known_length, IconRecord* icon,
                              IconFileBytes* read) {
  const size_t wanted =
      known_length == static_cast<long>(kIconBytes) ? kIconBytes : kBytesWanted;
  return judge_icon_file(read_up_to(fd, read->bytes, wanted), icon, read);
}

IconReadResult read_icon_file(int fd, long known_length, IconRecord* icon) {
  IconFileBytes read;
  return read_icon_file(fd, known_length, icon, &read);
}

IconReadResult read_icon_file(const InputFile& input, IconRecord* icon,
                              IconFileBytes* read) {
  if (input.standard_input || input.status.length >= 0) {
    return read_icon_file(input.fd, input.status.length, icon, read);
  }
  return judge_icon_file(
      read_opened_file_up_to(input.fd, read->bytes, kBytesWanted), icon, read);
}
