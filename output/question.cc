// question.cc - the question before an existing file is replaced.
#include "output/question.h"

#include "cli/messages.h"
#include "sys/files.h"
#include "sys/terminal.h"

bool confirm_overwrite(const char* label, const char* name, bool overwrite,
                       bool present) {
  if (overwrite || !present) return true;
  MessageWriter writer;
  MessageWriter* out = &writer;
  message_start(out, kStandardError);
  message_write_string(out, "\n");
  message_write_string(out, label);
  message_write_string(out, " \"");
  message_write_name(out, name);
  message_write_string(out, "\" already exists. Overwrite? (y/else)");
  // Nobody can see a question that could not be written.
  if (!message_flush(out)) return false;
  const int key = read_key();
  // With no keyboard at all there is no key to echo, and the answer is no.
  if (key == kNoKeyboard) return false;
  message_write_char(out, static_cast<char>(key));
  message_flush(out);
  return key == 'y' || key == 'Y';
}
