// file_status.cc - what every system's file identities have in common:
// when two are one file, and when a name still leads where it led.
#include "sys/file_status.h"

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode &&
         (a.birth == 0 || b.birth == 0 || a.birth == b.birth);
}

bool same_target(const NameStatus& before, const NameStatus& now) {
  if (before.in_directory != now.in_directory ||
      before.is_link != now.is_link) {
    return false;
  }
  if (!before.in_directory) return true;
  if (!same_file(before.name_identity, now.name_identity)) return false;
  return before.file_identity.known == now.file_identity.known &&
         (!before.file_identity.known ||
          same_file(before.file_identity, now.file_identity));
}
