// console-win32.cc - messages for the console, as UTF-16.
#include "sys/console.h"

#include <io.h>
#include <windows.h>

#include <string>

#include "sys/files.h"

namespace {

constexpr size_t kMostBytesAtOnce = 1u << 30;

// The console shows its own code page's characters, whatever the process's
// is: text for it goes as UTF-16, from the UTF-8 the tools write, so that
// a name like café.icn shows as typed. True when `fd` is the console and
// the text went to it.
bool write_to_console(int fd, const char* bytes, size_t size) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime gives it so
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode) ||
      size > kMostBytesAtOnce) {
    return false;
  }
  const int length = static_cast<int>(size);
  const int wide = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
  if (wide <= 0) return false;
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes, length, text.data(), wide);
  DWORD written = 0;
  return WriteConsoleW(handle, text.data(), static_cast<DWORD>(wide), &written,
                       nullptr) != 0;
}

}  // namespace

bool write_message(int fd, const char* bytes, size_t size) {
  return (size > 0 && write_to_console(fd, bytes, size)) ||
         write_all(fd, bytes, size);
}
