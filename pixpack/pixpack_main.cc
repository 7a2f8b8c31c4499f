// pixpack - convert text pictures into icon files.
#include "cli/command_line.h"
#include "cli/messages.h"
#include "pixpack/pixpack_conversion.h"
#include "pixpack/pixpack_driver.h"
#include "sys/start.h"

int main(int argc, char** argv) {
  // Takes argc and argv by address and so can replace both; it must run before run_pixpack() reads
  // them.
  start_tool(&argc, &argv, is_option);
  const int errors = run_pixpack(argc, argv, convert_text_source);
  end_open_line();
  return exit_status_for(errors);
}
