// pixdump - convert icon files into text pictures.
#include "cli/command_line.h"
#include "cli/messages.h"
#include "pixdump/pixdump_conversion.h"
#include "pixdump/pixdump_driver.h"
#include "sys/start.h"

int main(int argc, char** argv) {
  // Comes first, as it can change argc and argv.
  start_tool(&argc, &argv, is_option);
  const int errors = run_pixdump(argc, argv, convert_icon_file);
  end_open_line();
  // Returned raw, a count of 256 would become 0, success, in an eight-bit status.
  return exit_status_for(errors);
}
