// file_metadata.h - what a file is besides its name, as text: for tests
// that compare a replaced file with one rewritten in place.
#ifndef PIXTOOLS_TESTS_FILE_METADATA_H_
#define PIXTOOLS_TESTS_FILE_METADATA_H_

#include <string>

// The file `path` leads to, one line for each of: owner and group,
// permission bits (07000 included), ACL entries (as getfacl -c lists them),
// the other extended attributes (user.*, trusted.*, security.*), the inode
// flags (as lsattr shows them), the project ID and the flags of
// FS_IOC_FSGETXATTR, the link count, and the content, its bytes shown. An
// ACL or the flags read as "(no getfacl)" or "(no lsattr)" where the program
// is missing, the same for every file. Two files that a user could not tell
// apart, name and inode number aside, yield the same text.
std::string file_metadata(const std::string& path);

// Why an ACL or an inode flag cannot be set or read here: the program
// missing (setfacl and getfacl, chattr and lsattr); empty when they are
// installed.
std::string acl_programs_missing();
std::string flag_programs_missing();

// The inode flag `letter` (as chattr names it) set on a file made for the
// purpose in `dir`, then read back: false when chattr refuses it or the file
// system does not keep it.
bool inode_flag_sticks(const std::string& dir, char letter);

#endif  // PIXTOOLS_TESTS_FILE_METADATA_H_
