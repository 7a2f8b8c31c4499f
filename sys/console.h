// console.h - text the tools write for their user to read: messages, the
// question, the usage screen.
#ifndef PIXTOOLS_SYS_CONSOLE_H_
#define PIXTOOLS_SYS_CONSOLE_H_

#include <cstddef>

// Writes `size` bytes of UTF-8 text to `fd`, all or nothing reported. On
// Windows the console shows its own code page's characters, whatever the
// process's is: text for it goes as UTF-16, so that a name like café.icn
// shows as typed. Anywhere else, and for files and pipes, the bytes go as
// they are. False when the write failed.
bool write_message(int fd, const char* bytes, size_t size);

#endif  // PIXTOOLS_SYS_CONSOLE_H_
