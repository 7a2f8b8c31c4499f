// capture.h - a standard stream of the fuzzing process taken over while a
// tool runs: what the tool writes to it is captured, or it is given a
// descriptor the input chose, and the stream is given back afterwards.
#ifndef PIXTOOLS_FUZZ_CAPTURE_H_
#define PIXTOOLS_FUZZ_CAPTURE_H_

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_check.h"

// Puts `fd` in the place of descriptor `stream` until restore().
class StreamSwap {
 public:
  StreamSwap(int stream, int fd) : stream_(stream), saved_(dup(stream)) {
    FUZZ_CHECK(saved_ >= 0);
    FUZZ_CHECK(dup2(fd, stream) == stream);
  }
  StreamSwap(const StreamSwap&) = delete;
  StreamSwap& operator=(const StreamSwap&) = delete;
  ~StreamSwap() { restore(); }

  void restore() {
    if (saved_ < 0) return;
    FUZZ_CHECK(dup2(saved_, stream_) == stream_);
    close(saved_);
    saved_ = -1;
  }

 private:
  int stream_;
  int saved_;
};

// The stream written into a file in memory, one for each stream and kept
// from input to input, which is fast enough for the targets that run tens
// of thousands of command lines a second. Not for a run under a file size
// limit, which a file in memory is held to as well.
class MemoryCapture {
 public:
  explicit MemoryCapture(int stream)
      : fd_(emptied_file(stream)), swap_(stream, fd_) {}

  std::string finish() {
    swap_.restore();
    std::string bytes;
    char buffer[4096];
    FUZZ_CHECK(lseek(fd_, 0, SEEK_SET) == 0);
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      FUZZ_CHECK(got >= 0);
      if (got == 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
  }

 private:
  static int emptied_file(int stream) {
    static int files[3] = {-1, -1, -1};
    int& fd = files[stream];
    if (fd < 0) fd = memfd_create("capture", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(ftruncate(fd, 0) == 0);
    FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
    return fd;
  }

  int fd_;
  StreamSwap swap_;
};

// The stream written into a pipe of 1 MiB, read once the tool is done, which
// no file size limit holds to. A thread to drain it would cost a
// millisecond a run; a target keeps what a run writes well within the
// pipe, which does not block the tool when full but fails its write, and
// is checked to have had room.
class PipeCapture {
 public:
  static constexpr int kRoom = 1 << 20;

  explicit PipeCapture(int stream)
      : pipe_(open_pipe()), swap_(stream, pipe_.write) {
    close(pipe_.write);
  }

  std::string finish() {
    swap_.restore();  // the last write end: a read meets the end
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(pipe_.read, buffer, sizeof buffer);
      FUZZ_CHECK(got >= 0);
      if (got == 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
    close(pipe_.read);
    FUZZ_CHECK(bytes.size() < static_cast<size_t>(kRoom));  // had room
    return bytes;
  }

 private:
  struct Pipe {
    int read;
    int write;
  };

  static Pipe open_pipe() {
    int ends[2];
    FUZZ_CHECK(pipe2(ends, O_CLOEXEC) == 0);
    FUZZ_CHECK(fcntl(ends[1], F_SETPIPE_SZ, kRoom) >= kRoom);
    FUZZ_CHECK(fcntl(ends[1], F_SETFL, O_NONBLOCK) == 0);
    return {ends[0], ends[1]};
  }

  Pipe pipe_;
  StreamSwap swap_;
};

#endif  // PIXTOOLS_FUZZ_CAPTURE_H_
