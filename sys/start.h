// start.h - what every tool does first: its arguments as the system gives
// them, its standard streams and signals made safe to work with.
#ifndef PIXTOOLS_SYS_START_H_
#define PIXTOOLS_SYS_START_H_

// Called first thing in main: the wildcards expanded where the system
// leaves that to the program (expand_wildcards(), with `is_option` telling
// the tool's options), Ctrl-C taken over where the system's default would
// not end the tool as it ends any program (take_over_interrupts()), the
// standard streams kept from being taken by a file the tool opens
// (reserve_standard_streams()), and the file size limit made a failed
// write rather than the tool's end (report_size_limit_as_write_failure()).
void start_tool(int* argc, char*** argv,
                bool (*is_option)(const char* argument));

#endif  // PIXTOOLS_SYS_START_H_
