// files-win32.h - what the Windows file operations share.
#ifndef PIXTOOLS_SYS_FILES_WIN32_H_
#define PIXTOOLS_SYS_FILES_WIN32_H_

// The runtime's _open, binary and not inherited, with permission to read
// and write any file it creates.
int open_binary(const char* name, int flags);

#endif  // PIXTOOLS_SYS_FILES_WIN32_H_
