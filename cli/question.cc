// question.cc - the question before an existing file is replaced.
#include "cli/question.h"

#include <string>

#include "cli/messages.h"
#include "sys/files.h"
#include "sys/terminal.h"

bool confirm_overwrite(const char* label, const char* name, bool overwrite,
                       bool present) {
  if (overwrite || !present) return true;
  // A question written from the background would stand beside the shell's
  // prompt, long gone by the time the tool may read its answer.
  wait_for_foreground();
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
  const Key key = read_key();
  // With no keyboard at all there is no key to echo, and the answer is no.
  if (key.code == kNoKeyboard) return false;
  if (key.character_length > 0) {
    // A character of several bytes is echoed as the character it is, as a
    // name is shown.
    const std::string character(key.character,
                                static_cast<size_t>(key.character_length));
    message_write_name(out, character.c_str());
  } else {
    message_write_char(out, static_cast<char>(key.code));
  }
  message_flush(out);
  return key.code == 'y' || key.code == 'Y';
}
