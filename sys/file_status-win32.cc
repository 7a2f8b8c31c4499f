// file_status-win32.cc - the existence test from GetFileAttributes, and
// file identities from the volume serial number and the file index.
#include "sys/file_status.h"

#include <io.h>
#include <windows.h>

namespace {

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
  const ULARGE_INTEGER created = {{information.ftCreationTime.dwLowDateTime,
                                   information.ftCreationTime.dwHighDateTime}};
  return {true, information.dwVolumeSerialNumber,
          (static_cast<uint64_t>(information.nFileIndexHigh) << 32) |
              information.nFileIndexLow,
          created.QuadPart + 1};
}

// One look at the file `name` leads to, through an open handle that asks
// for no access, so that a file open elsewhere or read-only is seen too.
// `follow_links`: the file a symbolic link leads to, not the link.
bool look_at(const char* name, bool follow_links,
             BY_HANDLE_FILE_INFORMATION* information, DWORD* type) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS |  // directories too
                      (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE handle = CreateFileA(
      name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  *type = GetFileType(handle);
  const bool known = *type != FILE_TYPE_DISK ||
                     GetFileInformationByHandle(handle, information) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

NameStatus look_at_name(const char* name, bool test_existence) {
  (void)test_existence;  // the system tells a missing directory part itself
  NameStatus status = {};
  status.kind = FileKind::kNone;
  status.present = true;
  if (name[0] == '\0') return status;
  const DWORD flags = GetFileAttributesA(name);
  if (flags == INVALID_FILE_ATTRIBUTES) {
    // ERROR_PATH_NOT_FOUND, for a missing directory part, is no absence.
    status.present = GetLastError() != ERROR_FILE_NOT_FOUND;
    return status;
  }
  status.in_directory = true;
  status.is_link = (flags & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  status.mode = (flags & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
  BY_HANDLE_FILE_INFORMATION information;
  DWORD type = FILE_TYPE_UNKNOWN;
  if (!look_at(name, false, &information, &type)) return status;
  if (type != FILE_TYPE_DISK) {  // a device: CON, NUL, a printer
    // No file can take a device's name: it leads to the same device each
    // time, an identity of volume and index 0, which no file has.
    status.name_identity = {true, 0, 0, 0};
    status.kind = FileKind::kOther;
    return status;
  }
  status.name_identity = identity_of(information);
  if (status.is_link && !look_at(name, true, &information, &type)) {
    return status;  // a link that leads nowhere
  }
  status.file_identity = identity_of(information);
  status.kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                    ? FileKind::kDirectory
                    : FileKind::kRegular;
  status.links = information.nNumberOfLinks;
  return status;
}

OpenFileStatus describe_open_file(int fd) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime gives it so
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION information;
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {{false, 0, 0, 0}, -1};
  }
  // A long is 32 bits here: a larger file is at least as long as it shows.
  const uint64_t length =
      (static_cast<uint64_t>(information.nFileSizeHigh) << 32) |
      information.nFileSizeLow;
  return {identity_of(information),
          length > 0x7FFFFFFF ? 0x7FFFFFFFL : static_cast<long>(length)};
}
