// temporary_file-linux.h - the temporary file a replacement writes in the
// directory of the file it replaces, which removes itself on every way out
// but its placing. Internal to the Linux file operations.
#ifndef PIXTOOLS_SYS_TEMPORARY_FILE_LINUX_H_
#define PIXTOOLS_SYS_TEMPORARY_FILE_LINUX_H_

#include <sys/types.h>

// Room for a temporary file's own name: ".pix", a process number, a
// numbered attempt and ".tmp".
constexpr size_t kTemporaryNameBytes = 48;

// Where the file system allows, the temporary file has no name until the
// moment of its placing, so that even SIGKILL, which no tool can hold off,
// leaves nothing behind but in that moment. Elsewhere it is made under a
// hidden name, with no access for anyone but its owner until it is given
// what it is to carry. Until it is placed, its destruction closes it and
// removes any name it has.
struct TemporaryFile {
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  int directory = -1;  // where it is made (AT_FDCWD, or a descriptor)
  int fd = -1;
  bool named = false;       // it has `name` in `directory`
  mode_t created_mode = 0;  // the permission bits it was asked to have
  char name[kTemporaryNameBytes] = "";
};

// What the new file is to be: a file under a name that was absent, which
// may be seen as it is written only as the file it will be, or the
// replacement of an existing file, which nobody may see before it carries
// the old file's owner and mode.
enum class TemporaryUse { kNewFile, kReplacement };

// Makes the temporary file in `directory`, empty: for a new file with the
// permission bits of a new file (0666 less the umask), for a replacement
// with `mode` where it has no name, and 0600 where it has one. False, with
// errno, when none can be made.
bool create_temporary(int directory, TemporaryUse use, mode_t mode,
                      TemporaryFile* temporary);

// How putting a temporary file in place ended.
enum class PlaceResult {
  kPlaced,      // it stands under the name
  kFailed,      // errno says why; the file that was there is as it was
  kNameTaken,   // a file took the absent name meanwhile: it is kept
  kNotRenamed,  // no file may be renamed over this one (a mount point, an
                // append-only directory): write it where it stands
  kNoUnnamed,   // an unnamed file cannot be given a name here: one made
                // with a name from the start is needed
};

// Puts the temporary file under `name` in its directory, which was absent:
// a file that took the name meanwhile is kept.
PlaceResult place_as_new(TemporaryFile* temporary, const char* name);

// Renames the temporary file over the file `name` in its directory.
PlaceResult place_over(TemporaryFile* temporary, const char* name);

// Closes the temporary file, named or placed: a named one before it is
// placed, an unnamed one once it is, as naming it needs it open. False when
// the close reports an error (a delayed write failure): what it holds may
// not be stored whole.
bool close_temporary(TemporaryFile* temporary);

#endif  // PIXTOOLS_SYS_TEMPORARY_FILE_LINUX_H_
