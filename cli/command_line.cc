// console.cc - argument syntax, error lines, usage screen and the question.
#include "common/console.h"

#include <cctype>
#include <cstring>

#include "common/file_io.h"
#include "common/file_names.h"
#include "common/terminal.h"
#include "common/text_stream.h"

namespace {

// True while the last thing written to standard error is a question and
// its answer, whose line nothing has ended yet.
bool g_question_line_open = false;

// The length of the UTF-8 character that begins at `at`, 0 when no valid
// one begins there.
size_t utf8_length(const unsigned char* at) {
  const unsigned char lead = at[0];
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (at[1] < low || at[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (at[i] < 0x80 || at[i] > 0xBF) return 0;
  }
  return length;
}

// Writes a name. At a terminal its control characters are shown as '?', as
// ls shows such names, so that a name cannot move the cursor, retitle the
// window or draw a question of its own: the bytes below 0x20 and 0x7F, and
// the C1 controls, both as the characters U+0080 to U+009F and as bytes
// 0x80 to 0x9F that belong to no UTF-8 character (which a terminal of
// single-byte characters obeys). Every other character, UTF-8 or not, is
// kept; anywhere else the name goes out byte for byte.
void write_name(TextWriter* out, const char* name) {
  static const bool kAtTerminal = is_terminal(kStandardError);
  if (!kAtTerminal) {
    text_write_string(out, name);
    return;
  }
  const auto* at = reinterpret_cast<const unsigned char*>(name);
  while (*at != '\0') {
    const size_t length = utf8_length(at);
    if (length > 0) {
      const bool control = at[0] == 0xC2 && at[1] <= 0x9F;
      text_write(out, control ? "?" : reinterpret_cast<const char*>(at),
                 control ? 1 : length);
      at += length;
      continue;
    }
    const bool control =
        *at < 0x20 || *at == 0x7F || (*at >= 0x80 && *at <= 0x9F);
    text_write_char(out, control ? '?' : static_cast<char>(*at));
    ++at;
  }
}

}  // namespace

bool is_option(const char* argument) {
  if (argument[0] == '-') return true;
  return argument[0] == '/' && strchr(argument + 1, '/') == nullptr;
}

char option_letter(const char* option) {
  // ASCII only, whatever the locale: the letters are the tools' own.
  const char letter = option[1];
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a')
                                        : letter;
}

const char* option_text(const char* option) {
  return option[1] == '\0' ? option + 1 : option + 2;
}

const char* option_name(const char* option) {
  const char* name = option_text(option);
  return name[0] != '\0' ? name : nullptr;
}

char option_char(const char* option) {
  const char* text = option_text(option);
  return text[0] == '\0' ? ' ' : text[0];
}

// Each message goes to standard error through a text stream of its own,
// flushed when the message is complete, so that the question shows before
// the wait for the key.

void report_error(const char* message, const char* argument) {
  TextWriter writer;
  TextWriter* out = &writer;
  text_writer_start(out, kStandardError);
  text_write_string(out, "\n\terror : ");
  text_write_string(out, message);
  text_write_string(out, " \"");
  write_name(out, argument);
  text_write_string(out, "\"\n");
  text_flush(out);
  g_question_line_open = false;
}

bool print_usage(int fd, const ToolUsage& usage) {
  TextWriter writer;
  TextWriter* out = &writer;
  text_writer_start(out, fd);
  text_write_string(out, "\n\t");
  text_write_string(out, usage.name);
  text_write_string(out, " ver " PIXTOOLS_VERSION " : ");
  text_write_string(out, usage.name);
  text_write_string(out, " converter\n\n\tUsage: ");
  text_write_string(out, usage.name);
  text_write_string(out, " ");
  text_write_string(out, usage.synopsis);
  text_write_string(out, "\n");
  for (size_t i = 0; i < usage.option_count; ++i) {
    text_write_string(out, "\t\t");
    text_write_string(out, usage.option_lines[i]);
    text_write_string(out, "\n");
  }
  if (fd == kStandardError) g_question_line_open = false;
  return text_flush(out);
}

bool answer_help_or_version(int argc, const char* const* argv,
                            const ToolUsage& usage, int* errors) {
  *errors = 0;
  for (int i = 1; i < argc; ++i) {
    const bool help =
        strcmp(argv[i], "--help") == 0 || is_system_help_option(argv[i]);
    if (!help && strcmp(argv[i], "--version") != 0) continue;
    bool written;
    if (help) {
      written = print_usage(kStandardOutput, usage);
    } else {
      TextWriter writer;
      text_writer_start(&writer, kStandardOutput);
      text_write_string(&writer, usage.name);
      text_write_string(&writer, " " PIXTOOLS_VERSION "\n");
      written = text_flush(&writer);
    }
    if (!written) {
      report_error("cannot write text file:", "standard output");
      *errors = 1;
    }
    return true;
  }
  return false;
}

bool confirm_overwrite(const char* label, const char* name, bool overwrite,
                       bool present) {
  if (overwrite || !present) return true;
  TextWriter writer;
  TextWriter* out = &writer;
  text_writer_start(out, kStandardError);
  text_write_string(out, "\n");
  text_write_string(out, label);
  text_write_string(out, " \"");
  write_name(out, name);
  text_write_string(out, "\" already exists. Overwrite? (y/else)");
  // Nobody can see a question that could not be written.
  if (!text_flush(out)) return false;
  g_question_line_open = true;
  const int key = read_key();
  // With no keyboard at all there is no key to echo, and the answer is no.
  if (key == kNoKeyboard) return false;
  text_write_char(out, static_cast<char>(key));
  text_flush(out);
  return key == 'y' || key == 'Y';
}

void end_question_line() {
  if (!g_question_line_open || !is_terminal(kStandardError)) return;
  TextWriter writer;
  text_writer_start(&writer, kStandardError);
  text_write_string(&writer, "\n");
  text_flush(&writer);
  g_question_line_open = false;
}

int exit_status_for(int error_count) {
  return error_count > 255 ? 255 : error_count;
}
