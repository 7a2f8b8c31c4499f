// messages.h - what the tools write for their user to read, to standard
// error (and, asked for it, to standard output): error lines, the usage
// screen, names as a terminal may show them, every newline as CR LF.
#ifndef PIXTOOLS_CLI_MESSAGES_H_
#define PIXTOOLS_CLI_MESSAGES_H_

#include <cstddef>
#include <string>

// Text gathered until it is flushed, then written at once: a question shows
// before the wait for its key. A failed write is remembered: nothing more is
// written, and message_flush() reports it.
struct MessageWriter {
  int fd;
  bool failed;
  std::string pending;
};

// A message longer than this goes out in pieces of about this size.
constexpr size_t kMessageWriterBytes = 4096;

void message_start(MessageWriter* writer, int fd);
void message_write(MessageWriter* writer, const char* text, size_t length);
void message_write_string(MessageWriter* writer, const char* text);
void message_write_char(MessageWriter* writer, char c);

// A name as standard error may show it. At a terminal its control
// characters show as '?', as ls shows such names, so that a name cannot
// move the cursor, retitle the window or draw a question of its own: the
// bytes below 0x20 and 0x7F, and the C1 controls, both as the characters
// U+0080 to U+009F and as bytes 0x80 to 0x9F that belong to no UTF-8
// character (which a terminal of single-byte characters obeys). Every other
// character, UTF-8 or not, is kept; anywhere else the name stays byte for
// byte.
std::string name_as_shown(const char* name);

// A name as a one-line message shows it wherever it goes: each control
// character that name_as_shown() makes a '?' as its escape instead, \n,
// \r, \t, or \x and two hex digits (of each byte of a C1 control in UTF-8),
// so that a newline in a name cannot break the line in two, nor any byte
// steer a terminal.
std::string name_escaped(const char* name);

// Writes a name as standard error may show it (name_as_shown()).
void message_write_name(MessageWriter* writer, const char* name);

// Writes out what is gathered. False when this or any earlier write failed.
bool message_flush(MessageWriter* writer);

// Writes one error line: a newline, a tab, "error : ", the message, a blank,
// and the argument in double quotation marks, then a newline.
void report_error(const char* message, const char* argument);

// What a tool's usage screen shows.
struct ToolUsage {
  const char* name;
  const char* synopsis;  // ends in a blank
  const char* const* option_lines;
  size_t option_count;
  // The long options (--view, --strict), which only --help lists, so that
  // the usage screen of a bare command stays as it always was.
  const char* const* long_option_lines;
  size_t long_option_count;
};

// Writes the usage screen to `fd`: the tool's name and version, its
// synopsis, then one line per option after two tabs. False when it could
// not be written.
bool print_usage(int fd, const ToolUsage& usage);

// Writes what --help shows to standard output: the usage screen, then a
// line for each long option, as the others. False when it could not be
// written.
bool print_help(const ToolUsage& usage);

// Writes the tool's name and version on one line to standard output. False
// when it could not be written.
bool print_version(const ToolUsage& usage);

// At a terminal, ends the line that the last message to standard error left
// open (a question and its answer), so that the shell's prompt does not run
// on after it. Called as the tool ends; what goes to a pipe or a file is not
// changed.
void end_open_line();

#endif  // PIXTOOLS_CLI_MESSAGES_H_
