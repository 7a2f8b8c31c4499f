// lean_runtime.cc - the few pieces of the C++ runtime the tools use, without
// exceptions: a failed allocation ends the tool at once with a line that
// says so, and a string too long for memory at once, as the runtime itself
// does when exceptions are off. Linked
// into the programs only, so that the runtime's exception machinery (and its
// start-up work) stays out of them.
#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A failed allocation ends the tool with status 1 and one line naming it,
// as any failure the tool meets has its line, rather than with SIGABRT and
// no word (a small ulimit -v). Nothing on the way allocates.
[[noreturn]] void out_of_memory() {
  static const char kLine[] = ": out of memory\n";
  const char* name = program_invocation_short_name;
  if (write(2, name, strlen(name)) > 0) {
    (void)!write(2, kLine, sizeof kLine - 1);
  }
  _exit(1);
}

}  // namespace

void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) out_of_memory();
  return memory;
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// GCC's C++ library lets a program without exceptions give these their own
// definitions; the strings and containers call them on a misuse that cannot
// happen in the tools. The names are the library's, reserved as they are.
// LLVM's libc++ defines its own in its headers, where, built without
// exceptions, they end the program as these do.
#if defined(__GLIBCXX__)
namespace std {
// NOLINTBEGIN(bugprone-reserved-identifier)
void __throw_length_error(const char*) { abort(); }
void __throw_logic_error(const char*) { abort(); }
void __throw_out_of_range_fmt(const char*, ...) { abort(); }
void __throw_bad_alloc() { out_of_memory(); }
void __throw_bad_array_new_length() { abort(); }
// NOLINTEND(bugprone-reserved-identifier)
}  // namespace std
#endif
