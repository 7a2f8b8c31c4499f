// file_attributes.h - the existence test asked before an output file is
// replaced.
#ifndef PIXTOOLS_COMMON_FILE_ATTRIBUTES_H_
#define PIXTOOLS_COMMON_FILE_ATTRIBUTES_H_

// True unless the file system says plainly that `name` is not there: a name
// that exists in any form (a dangling symbolic link included) is present, and
// so is every name whose test fails for another reason, such as a missing or
// unreadable directory part, or an empty name. Only a name missing from a
// directory that exists is absent.
bool file_is_present(const char* name);

#endif  // PIXTOOLS_COMMON_FILE_ATTRIBUTES_H_
