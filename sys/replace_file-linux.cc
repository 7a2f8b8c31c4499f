// replace_file-linux.cc - an output file written in the directory its name
// was resolved to once: a new file made whole under its name, an existing
// file replaced by a temporary file renamed over it, or a file written where
// it stands.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "sys/file_metadata-linux.h"
#include "sys/file_status-linux.h"
#include "sys/files.h"
#include "sys/interrupts.h"
#include "sys/output_directory-linux.h"
#include "sys/replace_file.h"
#include "sys/temporary_file-linux.h"

namespace {

// The process's umask, asked once.
mode_t creation_mask() {
  static const mode_t kMask = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
  }();
  return kMask;
}

// Writes all `size` bytes at `offset`; `*done` counts those written.
bool write_all_at(int fd, const char* data, size_t size, off_t offset,
                  size_t* done) {
  *done = 0;
  while (*done < size) {
    const ssize_t put = pwrite(fd, data + *done, size - *done,
                               offset + static_cast<off_t>(*done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    *done += static_cast<size_t>(put);
  }
  return true;
}

// The outcome of a failure, with the errno of the call that just failed,
// taken before any clean-up can change it.
WriteOutcome failure(WriteResult result) { return {result, errno}; }

constexpr WriteOutcome kReplaced = {WriteResult::kWritten, 0};

// Another file took the name: no call failed.
constexpr WriteOutcome kChanged = {WriteResult::kCannotOpen, 0};

constexpr WriteOutcome kLookAgain = {WriteResult::kLookAgain, 0};

// Writes the content over the open regular file `fd`, `old_size` bytes
// long. A full disk or the size limit shows before a byte of the old
// content has changed: the part past the old end is written first, and
// taken away again when that fails, and the space where the old content
// stands is reserved (a sparse file's holes need it) without changing the
// file. Only a failure after that (an I/O error where the old content
// stood) leaves the file changed.
WriteOutcome overwrite_open_file(int fd, off_t old_size, const char* data,
                                 size_t size) {
  const size_t kept = std::min(static_cast<size_t>(old_size), size);
  size_t done = 0;
  if (!write_all_at(fd, data + kept, size - kept, static_cast<off_t>(kept),
                    &done) ||
      (kept > 0 &&
       fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(kept)) != 0 &&
       errno != EOPNOTSUPP && errno != ENOSYS)) {
    const int error = errno;
    return {ftruncate(fd, old_size) == 0 ? WriteResult::kCannotWrite
                                         : WriteResult::kDamaged,
            error};
  }
  if (!write_all_at(fd, data, kept, 0, &done)) {
    const int error = errno;
    if (done == 0 && ftruncate(fd, old_size) == 0) {
      return {WriteResult::kCannotWrite, error};
    }
    return {WriteResult::kDamaged, error};
  }
  if (static_cast<off_t>(size) < old_size &&
      ftruncate(fd, static_cast<off_t>(size)) != 0) {
    return failure(WriteResult::kDamaged);
  }
  return kReplaced;
}

// True when the open that found `status` under the name, with O_CREAT,
// most likely made it: an empty file of this user's, of one link, that the
// name still leads to. That open found the file looked at removed.
bool made_by_this_open(const OutputPath& path, const struct statx& status) {
  struct statx now;
  return S_ISREG(status.stx_mode) && status.stx_size == 0 &&
         status.stx_nlink == 1 && status.stx_uid == geteuid() &&
         statx(path.directory, path.name, AT_SYMLINK_NOFOLLOW, kIdentityFields,
               &now) == 0 &&
         same_file(identity_of_status(now), identity_of_status(status));
}

// Opens the file `path` names for writing, as a plain open for writing
// would, and checks that it is the file `looked_at`: -1 and the outcome when
// it is not, or cannot be opened. A symbolic link is not followed: one there
// now is another file. In a sticky directory the open has O_CREAT, so that
// the system's protection of files there (fs.protected_regular,
// fs.protected_fifos) refuses what it refuses a shell's `>`; elsewhere
// O_CREAT changes nothing the system checks, and could only make a file
// where the one looked at was removed meanwhile. A file that is gone from
// the name is looked at again.
int open_looked_at(const OutputPath& path, bool sticky,
                   const FileIdentity& looked_at, int flags,
                   struct statx* status, WriteOutcome* outcome) {
  flags |= O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
  if (sticky) flags |= O_CREAT;
  int fd;
  do {
    fd = openat(path.directory, path.name, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *outcome = errno == ENOENT  ? kLookAgain
               : errno == ELOOP ? kChanged
                                : failure(WriteResult::kCannotOpen);
    return -1;
  }
  if (statx(fd, "", AT_EMPTY_PATH, kIdentityFields, status) != 0) {
    *outcome = failure(WriteResult::kCannotOpen);
    close(fd);
    return -1;
  }
  bool gone;
  if (same_file(looked_at, identity_of_status(*status))) {
    if (status->stx_nlink > 0) return fd;
    // Removed since it was opened: written, it would be lost with it.
    struct statx now;
    gone = statx(path.directory, path.name, AT_SYMLINK_NOFOLLOW,
                 kIdentityFields, &now) != 0 &&
           errno == ENOENT;
  } else {
    gone = sticky && made_by_this_open(path, *status);
    if (gone) unlinkat(path.directory, path.name, 0);
  }
  close(fd);
  *outcome = gone ? kLookAgain : kChanged;
  return -1;
}

// Writes a new file under the absent name of `path` without a temporary
// file, where none can be made: it is made exclusively, and removed again
// when writing it fails.
WriteOutcome create_where_it_stands(const OutputPath& path, const void* data,
                                    size_t size) {
  int fd;
  do {
    fd = openat(path.directory, path.name,
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return errno == EEXIST ? kLookAgain : failure(WriteResult::kCannotOpen);
  }
  WriteOutcome outcome = kReplaced;
  if (!write_all(fd, data, size)) {
    outcome = failure(WriteResult::kCannotWrite);
    close(fd);
  } else if (!close_file(fd)) {
    outcome = failure(WriteResult::kCannotWrite);
  }
  if (outcome.result != WriteResult::kWritten) {
    unlinkat(path.directory, path.name, 0);
  }
  return outcome;
}

// Writes a new file under the absent name of `path`: made whole as a
// temporary file, then given the name. A file that took the name meanwhile
// is left alone, for a new look to ask about.
WriteOutcome create_new_file(const OutputPath& path, const void* data,
                             size_t size) {
  TemporaryFile temporary;
  if (!create_temporary(path.directory, TemporaryUse::kNewFile, 0666,
                        &temporary)) {
    return create_where_it_stands(path, data, size);
  }
  // A named file shows a delayed write failure at its close, before it is
  // given the name.
  if (!write_all(temporary.fd, data, size) ||
      (temporary.named && !close_temporary(&temporary))) {
    return failure(WriteResult::kCannotWrite);
  }
  switch (place_as_new(&temporary, path.name)) {
    case PlaceResult::kPlaced:
      return close_temporary(&temporary) ? kReplaced
                                         : failure(WriteResult::kCannotWrite);
    case PlaceResult::kNameTaken:
    case PlaceResult::kNoUnnamed:  // the new look makes a named one
      return kLookAgain;
    case PlaceResult::kFailed:
    case PlaceResult::kNotRenamed:
      break;
  }
  return failure(WriteResult::kCannotWrite);
}

// What the new file in this directory was given by the system, known from
// the first one made here, where nobody else can change that meanwhile.
NewFileFacts new_file_facts(const OutputPath& path, DirectoryFacts* facts,
                            int new_file) {
  if (path.kept != facts || !facts->own) return {};
  if (!facts->new_file.known) facts->new_file = read_new_file_facts(new_file);
  return facts->new_file;
}

// Replaces the file `path` names, open on `old` and described by `old_status`,
// by a temporary file that is given everything `metadata` says the old one
// carries, and renamed over it once written whole, if the name still leads
// to the old file then. No outcome where no temporary file can take the old
// one's place: it is then to be written in place.
std::optional<WriteOutcome> replace_through_temporary(
    const OutputPath& path, DirectoryFacts* facts, int old,
    const struct statx& old_status, const FileMetadata& metadata,
    const void* data, size_t size) {
  TemporaryFile temporary;
  if (!create_temporary(path.directory, TemporaryUse::kReplacement,
                        metadata.mode & 0777, &temporary)) {
    return std::nullopt;
  }
  const NewFileFacts given = new_file_facts(path, facts, temporary.fd);
  if (!give_file_metadata(old, temporary.fd, metadata, given,
                          temporary.created_mode, creation_mask())) {
    return std::nullopt;
  }
  if (!write_all(temporary.fd, data, size) ||
      (temporary.named && !close_temporary(&temporary))) {
    return failure(WriteResult::kCannotWrite);
  }
  struct statx now;
  if (statx(path.directory, path.name, AT_SYMLINK_NOFOLLOW, kIdentityFields,
            &now) != 0 ||
      !same_file(identity_of_status(now), identity_of_status(old_status))) {
    return kChanged;
  }
  switch (place_over(&temporary, path.name)) {
    case PlaceResult::kPlaced:
      // A failed close leaves the new content in place, which the system
      // could not confirm as stored.
      return close_temporary(&temporary) ? kReplaced
                                         : failure(WriteResult::kCannotWrite);
    case PlaceResult::kNotRenamed:
      return std::nullopt;
    case PlaceResult::kNoUnnamed:
      return kLookAgain;
    case PlaceResult::kFailed:
    case PlaceResult::kNameTaken:
      break;
  }
  return failure(WriteResult::kCannotWrite);
}

// Writes the open file `old` in place and closes it. A failed close after
// the whole content was written leaves the new content there, which the
// system could not confirm as stored.
WriteOutcome write_in_place(int old, const struct statx& status,
                            const void* data, size_t size) {
  WriteOutcome outcome =
      overwrite_open_file(old, static_cast<off_t>(status.stx_size),
                          static_cast<const char*>(data), size);
  if (!close_file(old) && outcome.result == WriteResult::kWritten) {
    outcome = failure(WriteResult::kCannotWrite);
  }
  return outcome;
}

// Replaces the existing regular file `path` names, which must be the file
// `looked_at`. It is opened for writing first, so that a file the user may
// not write is refused as a plain open refuses it, and what it carries is
// read from it then, after any question. It is replaced by a renamed
// temporary file, or written in place where a rename would lose something:
// a second hard link, an attribute no other file can be given, or the
// rename itself (a mount point, an append-only directory).
WriteOutcome replace_regular_file(OutputPath* path,
                                  const FileIdentity& looked_at,
                                  const void* data, size_t size) {
  DirectoryFacts scratch = {};
  DirectoryFacts* facts = directory_facts(path, &scratch);
  if (facts == nullptr) return failure(WriteResult::kCannotOpen);
  WriteOutcome outcome;
  struct statx status;
  const int old = open_looked_at(*path, facts->sticky, looked_at, O_NONBLOCK,
                                 &status, &outcome);
  if (old < 0) return outcome;

  hold_interrupts();
  const FileMetadata metadata =
      read_file_metadata(old, status.stx_mode, status.stx_uid, status.stx_gid);
  std::optional<WriteOutcome> replaced;
  if (status.stx_nlink == 1 && metadata.copyable && !facts->append_only &&
      (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) == 0) {
    replaced = replace_through_temporary(*path, facts, old, status, metadata,
                                         data, size);
  }
  if (replaced) {
    outcome = *replaced;
    close(old);
  } else {
    outcome = write_in_place(old, status, data, size);
  }
  release_interrupts();
  return outcome;
}

// Writes what is not a regular file (a device, a FIFO) where it stands, as
// a stream, if it is the file `looked_at`.
WriteOutcome write_where_it_stands(const char* name, OutputPath* path,
                                   const FileIdentity& looked_at,
                                   const void* data, size_t size) {
  int fd;
  if (path->only_by_name) {
    do {
      fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failure(WriteResult::kCannotOpen);
    struct statx status;
    if (statx(fd, "", AT_EMPTY_PATH, kIdentityFields, &status) != 0 ||
        !same_file(looked_at, identity_of_status(status))) {
      close(fd);
      return kChanged;
    }
  } else {
    DirectoryFacts scratch = {};
    const DirectoryFacts* facts = directory_facts(path, &scratch);
    if (facts == nullptr) return failure(WriteResult::kCannotOpen);
    WriteOutcome outcome;
    struct statx status;
    fd = open_looked_at(*path, facts->sticky, looked_at, 0, &status, &outcome);
    if (fd < 0) return outcome;
  }
  if (!write_all(fd, data, size)) {
    const WriteOutcome failed = failure(WriteResult::kCannotWrite);
    close(fd);
    return failed;
  }
  return close_file(fd) ? kReplaced : failure(WriteResult::kCannotWrite);
}

WriteOutcome write_resolved(const char* name, OutputPath* path,
                            const NameStatus& status, const void* data,
                            size_t size) {
  if (path->only_by_name || status.kind == FileKind::kOther) {
    return write_where_it_stands(name, path, status.file_identity, data, size);
  }
  if (status.kind == FileKind::kRegular) {
    return replace_regular_file(path, status.file_identity, data, size);
  }
  // An absent name, or the target of a dangling link.
  hold_interrupts();
  const WriteOutcome outcome = create_new_file(*path, data, size);
  release_interrupts();
  return outcome;
}

}  // namespace

WriteOutcome replace_file(const char* name, const NameStatus& status,
                          const void* data, size_t size) {
  if (status.kind == FileKind::kDirectory) {
    return {WriteResult::kCannotOpen, EISDIR};
  }
  OutputPath path;
  WriteOutcome outcome;
  switch (resolve_output_path(name, status.is_link, &path)) {
    case Resolution::kResolved:
      outcome = write_resolved(name, &path, status, data, size);
      break;
    case Resolution::kFailed:
      outcome = failure(WriteResult::kCannotOpen);
      break;
    case Resolution::kChanged:
      outcome = kChanged;
      break;
  }
  release_output_path(&path);
  // Whatever changed under the name may have changed its directory too.
  if (outcome.result != WriteResult::kWritten) forget_kept_directory();
  return outcome;
}
