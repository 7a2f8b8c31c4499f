// pbmtoicn - a PBM picture as an icon file.
#include "cli/netpbm_command_line.h"
#include "pbmtoicn/pbmtoicn_driver.h"
#include "sys/start.h"

int main(int argc, char** argv) {
  start_tool(&argc, &argv, is_netpbm_option);
  return run_pbmtoicn(argc, argv);
}
