// pixdump - convert icon files into text pictures.
#include "common/console.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "pixdump/convert_icon_file.h"
#include "pixdump/pixdump_driver.h"

// Prepares the arguments and streams, runs the driver with convert_icon_file() as its conversion,
// and turns the error count into the exit status.
int main(int argc, char** argv) {
  expand_wildcards(&argc, &argv);
  reserve_standard_streams();
  report_size_limit_as_write_failure();
  const int errors = run_pixdump(argc, argv, convert_icon_file);
  end_question_line();
  return exit_status_for(errors);
}
