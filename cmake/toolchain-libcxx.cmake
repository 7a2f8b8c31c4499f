# toolchain-libcxx.cmake - clang 14 with LLVM's C++ library, libc++, in
# place of GCC's. The installed GoogleTest is built against GCC's library:
# the tests build their own from Debian's sources.
# GoogleTest builds C as well as C++.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
set(PIXTOOLS_GTEST_SOURCE /usr/src/googletest CACHE PATH "")
