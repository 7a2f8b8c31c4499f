// pixpack - convert text pictures into icon files.
#include "cli/command_line.h"
#include "cli/messages.h"
#include "pixpack/pixpack_conversion.h"
#include "pixpack/pixpack_driver.h"
#include "sys/file_names.h"
#include "sys/files.h"
#include "sys/interrupts.h"

int main(int argc, char** argv) {
  expand_wildcards(&argc, &argv, is_option);
  take_over_interrupts();
  reserve_standard_streams();
  report_size_limit_as_write_failure();
  const int errors = run_pixpack(argc, argv, convert_text_source);
  end_open_line();
  return exit_status_for(errors);
}
