// input_file.cc - an input opened, looked at and closed, as every system
// does it.
#include "sys/input_file.h"

#include "sys/files.h"

bool open_input(const char* name, Look look, InputFile* input) {
  input->standard_input = name == nullptr;
  input->fd = input->standard_input ? kStandardInput : open_for_reading(name);
  input->status = {{false, 0, 0, 0}, -1};
  if (input->fd < 0) return false;
  if (look == Look::kYes) input->status = describe_open_file(input->fd);
  return true;
}

void close_input(const InputFile& input) {
  if (!input.standard_input) close_file(input.fd);
}
