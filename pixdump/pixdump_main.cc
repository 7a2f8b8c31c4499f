// pixdump - convert icon files into text pictures.
#include "cli/command_line.h"
#include "cli/messages.h"
#include "pixdump/pixdump_conversion.h"
#include "pixdump/pixdump_driver.h"
#include "sys/file_names.h"
#include "sys/files.h"
#include "sys/interrupts.h"

int main(int argc, char** argv) {
  expand_wildcards(&argc, &argv, is_option);
  take_over_interrupts();
  reserve_standard_streams();
  report_size_limit_as_write_failure();
  const int errors = run_pixdump(argc, argv, convert_icon_file);
  end_open_line();
  return exit_status_for(errors);
}
