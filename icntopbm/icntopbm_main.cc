// icntopbm - an icon file as a PBM picture.
#include "cli/netpbm_command_line.h"
#include "icntopbm/icntopbm_driver.h"
#include "sys/start.h"

int main(int argc, char** argv) {
  start_tool(&argc, &argv, is_netpbm_option);
  return run_icntopbm(argc, argv);
}
