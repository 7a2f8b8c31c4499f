// pbmtoicn - a PBM picture as an icon file.
#include "cli/netpbm_command_line.h"
#include "pbmtoicn/pbmtoicn_driver.h"
#include "sys/file_names.h"
#include "sys/files.h"
#include "sys/interrupts.h"

int main(int argc, char** argv) {
  expand_wildcards(&argc, &argv, is_netpbm_option);
  take_over_interrupts();
  reserve_standard_streams();
  report_size_limit_as_write_failure();
  return run_pbmtoicn(argc, argv);
}
