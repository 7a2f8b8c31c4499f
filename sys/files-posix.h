// files-posix.h - what the POSIX file operations share.
#ifndef PIXTOOLS_SYS_FILES_POSIX_H_
#define PIXTOOLS_SYS_FILES_POSIX_H_

#include <sys/types.h>

// open(2) with O_CLOEXEC, retried when a signal interrupts it.
int open_retrying(const char* name, int flags, mode_t mode);

#endif  // PIXTOOLS_SYS_FILES_POSIX_H_
