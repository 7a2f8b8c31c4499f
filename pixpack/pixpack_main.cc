// pixpack - convert text pictures into icon files.
#include "common/console.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "pixpack/convert_text_source.h"
#include "pixpack/pixpack_driver.h"

int main(int argc, char** argv) {
  expand_wildcards(&argc, &argv);
  reserve_standard_streams();
  report_size_limit_as_write_failure();
  const int errors = run_pixpack(argc, argv, convert_text_source);
  end_question_line();
  return exit_status_for(errors);
}
