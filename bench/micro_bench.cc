// micro_bench.cc - where the time of a conversion goes: one row rendered,
// one row packed, and a picture's lines read.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "benchmark/benchmark.h"
#include "icon/icon_format.h"
#include "text/text_reader.h"

namespace {

void BM_RenderRow(benchmark::State& state) {
  const unsigned char row[kRowBytes] = {0xA5, 0x3C, 0xFF, 0x00, 0x81, 0x70};
  for (auto _ : state) {
    RowText text = render_row(row, '#', '.');
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_RenderRow);

void BM_PackRow(benchmark::State& state) {
  const std::string line =
      std::string("10100101001111001111111100000000100000010111") + "\n";
  for (auto _ : state) {
    PackedRow row = pack_row(line.c_str(), '1');
    benchmark::DoNotOptimize(row);
  }
}
BENCHMARK(BM_PackRow);

// Lines of a headed picture with CR LF ends, read from memory.
void BM_ReadLines(benchmark::State& state) {
  std::string text = "ICON=face.icn\r\n";
  for (int r = 0; r < 32; ++r)
    text += std::string(44, r % 2 ? '1' : '0') + "\r\n";
  std::string big;
  while (big.size() < (1u << 20)) big += text;
  const int fd = memfd_create("text", 0);
  if (write(fd, big.data(), big.size()) != static_cast<ssize_t>(big.size()))
    return;
  static TextReader reader;
  char line[kLineBytes];
  for (auto _ : state) {
    lseek(fd, 0, SEEK_SET);
    text_reader_start(&reader, fd);
    while (text_read_line(&reader, line) > 0) {
    }
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * big.size()));
  close(fd);
}
BENCHMARK(BM_ReadLines);

}  // namespace

BENCHMARK_MAIN();
