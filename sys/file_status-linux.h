// file_status-linux.h - a file's identity from its statx, which the
// POSIX file operations compare with the one an earlier look gave.
#ifndef PIXTOOLS_SYS_FILE_STATUS_LINUX_H_
#define PIXTOOLS_SYS_FILE_STATUS_LINUX_H_

#include <sys/stat.h>

#include "sys/file_status.h"

// The statx fields to ask for so that identity_of_status() has them.
constexpr unsigned kIdentityFields = STATX_BASIC_STATS | STATX_BTIME;

FileIdentity identity_of_status(const struct statx& status);

#endif  // PIXTOOLS_SYS_FILE_STATUS_LINUX_H_
