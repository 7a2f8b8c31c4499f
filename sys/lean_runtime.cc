// lean_runtime.cc - the few pieces of the C++ runtime the tools use, without
// exceptions: a failed allocation, or a string too long for memory, ends the
// tool at once, as the runtime itself does when exceptions are off. Linked
// into the programs only, so that the runtime's exception machinery (and its
// start-up work) stays out of them.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) std::abort();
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
void __throw_bad_alloc() { abort(); }
void __throw_bad_array_new_length() { abort(); }
// NOLINTEND(bugprone-reserved-identifier)
}  // namespace std
#endif
