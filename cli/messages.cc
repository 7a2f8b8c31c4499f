// messages.cc - error lines, the usage screen and names, written as a text
// stream writes them.
#include "cli/messages.h"

#include <cstring>

#include "sys/console.h"
#include "sys/files.h"
#include "sys/terminal.h"
#include "text/text_picture.h"

namespace {

// True while the last byte written to standard error was not a newline:
// a question and its answer stand on a line nothing has ended yet.
bool g_error_line_open = false;

// The length of the UTF-8 character that begins at `at`, 0 when no valid
// one begins there.
size_t utf8_length(const unsigned char* at) {
  const unsigned char lead = at[0];
  size_t length;
  // The defaults suit most lead bytes; four of them narrow the range below. E0 80 80, for example,
  // is refused because 0x80 is under the raised low of 0xA0.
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
    // ASCII ends up here too, as do continuation bytes and 0xC0, 0xC1 and 0xF5 upward. A result of
    // 0 therefore means that the caller must judge the byte by itself.
    return 0;
  }
  // A name cut off inside a character is not read past its end: the terminator is below every low
  // bound, so the check stops there, as the loop below does.
  if (at[1] < low || at[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (at[i] < 0x80 || at[i] > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void message_start(MessageWriter* writer, int fd) {
  writer->fd = fd;
  writer->failed = false;
  writer->pending.clear();
}

void message_write(MessageWriter* writer, const char* text, size_t length) {
  append_with_line_ends(&writer->pending, text, length);
  // The size is tested after the append, so one long text is gathered whole before it goes out.
  // The result can be ignored here because writer->failed keeps it for the final flush.
  if (writer->pending.size() >= kMessageWriterBytes) message_flush(writer);
}

void message_write_string(MessageWriter* writer, const char* text) {
  message_write(writer, text, strlen(text));
}

void message_write_char(MessageWriter* writer, char c) {
  message_write(writer, &c, 1);
}

namespace {

// The name with each control character (bytes below 0x20, 0x7F, the C1
// controls as UTF-8 characters and as bytes that belong to no character)
// given to `show`, with its bytes, and every other character kept.
template <typename Show>
std::string with_controls_shown(const char* name, Show show) {
  std::string shown;
  const auto* at = reinterpret_cast<const unsigned char*>(name);
  while (*at != '\0') {
    const size_t length = utf8_length(at);
    if (length > 0) {
      // C2 80 to C2 9F encode U+0080 to U+009F; C2 A0, the next character, is kept.
      if (at[0] == 0xC2 && at[1] <= 0x9F) {
        show(at, length, &shown);
      } else {
        shown.append(reinterpret_cast<const char*>(at), length);
      }
      at += length;
      continue;
    }
    // Only single bytes get here, ASCII or stray. A lone 0x9B is shown as a control, while a lone
    // 0xE9 is kept.
    if (*at < 0x20 || *at == 0x7F || (*at >= 0x80 && *at <= 0x9F)) {
      show(at, 1, &shown);
    } else {
      shown += static_cast<char>(*at);
    }
    ++at;
  }
  return shown;
}

}  // namespace

std::string name_as_shown(const char* name) {
  // Settled at the first call and kept for the whole run, so redirecting standard error later does
  // not change how names show.
  static const bool kAtTerminal = is_terminal(kStandardError);
  if (!kAtTerminal) return name;
  // One '?' for each control character, not for each byte: C2 9B becomes a single '?'.
  return with_controls_shown(name, [](const unsigned char*, size_t,
                                      std::string* shown) { *shown += '?'; });
}

std::string name_escaped(const char* name) {
  return with_controls_shown(name, [](const unsigned char* control,
                                      size_t length, std::string* shown) {
    // Works byte by byte, so C2 9B becomes \xc2\x9b, unlike the single '?' of name_as_shown().
    for (size_t i = 0; i < length; ++i) {
      const unsigned char c = control[i];
      if (c == '\n') {
        *shown += "\\n";
      } else if (c == '\r') {
        *shown += "\\r";
      } else if (c == '\t') {
        *shown += "\\t";
      } else {
        static const char kHex[] = "0123456789abcdef";
        // The high four bits give the first digit and the low four the second: 0x1B becomes \x1b.
        // The array has no terminator, so it is appended by its size.
        const char escape[] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
        shown->append(escape, sizeof escape);
      }
    }
  });
}

void message_write_name(MessageWriter* out, const char* name) {
  const std::string shown = name_as_shown(name);
  message_write(out, shown.data(), shown.size());
}

bool message_flush(MessageWriter* writer) {
  const std::string& text = writer->pending;
  // The test for empty text also guards text.back() below, and a flush with nothing gathered
  // leaves g_error_line_open as it was.
  if (!writer->failed && !text.empty()) {
    writer->failed = !write_message(writer->fd, text.data(), text.size());
    if (writer->fd == kStandardError) g_error_line_open = text.back() != '\n';
  }
  // Cleared after a failure as well, so text written to a failed writer does not pile up and no
  // later flush sends it again.
  writer->pending.clear();
  return !writer->failed;
}

void report_error(const char* message, const char* argument) {
  // The whole line is gathered before the flush, so it goes out in pieces only when a long
  // argument takes it to kMessageWriterBytes.
  MessageWriter writer;
  MessageWriter* out = &writer;
  message_start(out, kStandardError);
  message_write_string(out, "\n\terror : ");
  message_write_string(out, message);
  message_write_string(out, " \"");
  message_write_name(out, argument);
  message_write_string(out, "\"\n");
  message_flush(out);
}

namespace {

void write_option_lines(MessageWriter* out, const char* const* lines,
                        size_t count) {
  for (size_t i = 0; i < count; ++i) {
    message_write_string(out, "\t\t");
    message_write_string(out, lines[i]);
    message_write_string(out, "\n");
  }
}

// Shared by print_usage() and print_help(). It only gathers text; the caller flushes and learns
// whether the writing worked.
void write_usage(MessageWriter* out, const ToolUsage& usage) {
  message_write_string(out, "\n\t");
  message_write_string(out, usage.name);
  message_write_string(out, " ver " PIXTOOLS_VERSION " : ");
  message_write_string(out, usage.name);
  message_write_string(out, " converter\n\n\tUsage: ");
  message_write_string(out, usage.name);
  message_write_string(out, " ");
  message_write_string(out, usage.synopsis);
  message_write_string(out, "\n");
  write_option_lines(out, usage.option_lines, usage.option_count);
}

}  // namespace

bool print_usage(int fd, const ToolUsage& usage) {
  MessageWriter writer;
  message_start(&writer, fd);
  write_usage(&writer, usage);
  return message_flush(&writer);
}

bool print_help(const ToolUsage& usage) {
  MessageWriter writer;
  message_start(&writer, kStandardOutput);
  write_usage(&writer, usage);
  // Must follow write_usage() in the same writer, so that the long options continue its list in
  // the same layout.
  write_option_lines(&writer, usage.long_option_lines, usage.long_option_count);
  return message_flush(&writer);
}

bool print_version(const ToolUsage& usage) {
  MessageWriter writer;
  message_start(&writer, kStandardOutput);
  message_write_string(&writer, usage.name);
  message_write_string(&writer, " " PIXTOOLS_VERSION "\n");
  return message_flush(&writer);
}

void end_open_line() {
  // The flag is set by message_flush() for any writer on standard error. The newline written below
  // passes through there too and clears it, so a second call adds no blank line.
  if (!g_error_line_open || !is_terminal(kStandardError)) return;
  MessageWriter writer;
  message_start(&writer, kStandardError);
  message_write_string(&writer, "\n");
  message_flush(&writer);
}
