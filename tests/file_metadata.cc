// file_metadata.cc - a file's owner, mode, ACL, extended attributes, inode
// flags, project ID and links, read through the system and its own
// programs.
#include "tests/file_metadata.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "tests/host_programs.h"
#include "tests/temp_dir.h"
#include "tests/visible.h"

namespace {

// The extended attributes of `path` as "name=value", sorted by name: those
// of user.*, trusted.* and security.* (a file capability among them); the
// ACL stands on a line of its own.
std::string extended_attributes(const std::string& path) {
  char names[4096];
  const ssize_t length = listxattr(path.c_str(), names, sizeof names);
  std::set<std::string> sorted;
  for (ssize_t at = 0; at < length;) {
    const std::string name(names + at);
    at += ssize_t(name.size()) + 1;
    if (name.compare(0, 7, "system.") == 0) continue;
    char value[4096];
    const ssize_t got =
        getxattr(path.c_str(), name.c_str(), value, sizeof value);
    sorted.insert(name + "=" +
                  visible(std::string(value, got > 0 ? size_t(got) : 0)));
  }
  std::string listed;
  for (const std::string& entry : sorted) listed += " " + entry;
  return listed;
}

// What getfacl -c lists, its entries one after another on one line.
std::string acl_entries(const std::string& path) {
  if (!acl_programs_missing().empty()) return " (no getfacl)";
  const RunResult run = run_host({"getfacl", "-c", "-p", path});
  if (run.exit_status != 0) return " (getfacl failed)";
  std::string entries;
  std::stringstream lines(run.standard_output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) entries += " " + line;
  }
  return entries;
}

// The flags field of what lsattr shows.
std::string inode_flags(const std::string& path) {
  if (!flag_programs_missing().empty()) return "(no lsattr)";
  const RunResult run = run_host({"lsattr", path});
  const std::string& shown = run.standard_output;
  return run.exit_status == 0 ? shown.substr(0, shown.find(' '))
                              : "(lsattr failed)";
}

// The project ID and the flags that FS_IOC_FSGETXATTR reads (XFS's own
// among them, which lsattr does not show), or "(none)" where the file
// system keeps none. Whether the file has blocks reserved past its end or an
// attribute fork is left out: those follow from what was written to it,
// and a file given everything else has them or not alike.
std::string project_and_flags(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
  struct fsxattr attributes = {};
  const bool read = fd >= 0 && ioctl(fd, FS_IOC_FSGETXATTR, &attributes) == 0;
  if (fd >= 0) close(fd);
  if (!read) return "(none)";
  char shown[64];
  snprintf(shown, sizeof shown, "%u, xflags %#x", attributes.fsx_projid,
           attributes.fsx_xflags & ~(FS_XFLAG_PREALLOC | FS_XFLAG_HASATTR));
  return shown;
}

}  // namespace

std::string acl_programs_missing() {
  for (const char* program : {"setfacl", "getfacl"}) {
    if (program_on_path(program).empty())
      return std::string(program) + " is not installed (package acl)";
  }
  return "";
}

std::string flag_programs_missing() {
  for (const char* program : {"chattr", "lsattr"}) {
    if (program_on_path(program).empty())
      return std::string(program) + " is not installed (package e2fsprogs)";
  }
  return "";
}

bool inode_flag_sticks(const std::string& dir, char letter) {
  if (!flag_programs_missing().empty()) return false;
  const std::string probe = dir + "/.flag-probe";
  write_file(probe, "");
  const bool set =
      run_host({"chattr", std::string("+") + letter, probe}).exit_status == 0;
  const bool kept = set && inode_flags(probe).find(letter) != std::string::npos;
  run_host({"chattr", std::string("-") + letter, probe});
  unlink(probe.c_str());
  return kept;
}

std::string file_metadata(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return "no file " + path;
  char mode[16];
  snprintf(mode, sizeof mode, "%04o", unsigned(status.st_mode & 07777));
  return "owner " + std::to_string(status.st_uid) + ", group " +
         std::to_string(status.st_gid) + "\nmode " + mode + "\nacl" +
         acl_entries(path) + "\nattributes" + extended_attributes(path) +
         "\nflags " + inode_flags(path) + "\nproject " +
         project_and_flags(path) + "\nlinks " +
         std::to_string(status.st_nlink) + "\ncontent " +
         visible(read_file(path)) + "\n";
}
