// start.cc - a tool's start, the same on every system.
#include "sys/start.h"

#include "sys/arguments.h"
#include "sys/files.h"
#include "sys/interrupts.h"

void start_tool(int* argc, char*** argv,
                bool (*is_option)(const char* argument)) {
  expand_wildcards(argc, argv, is_option);
  take_over_interrupts();
  reserve_standard_streams();
  report_size_limit_as_write_failure();
}
