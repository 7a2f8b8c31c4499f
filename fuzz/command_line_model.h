// command_line_model.h - the command lines of pixdump and pixpack as their
// manual pages and the README describe them, written apart from the code
// under test: which conversions a command line asks for, with which option
// values, and the lines and counts of its errors.
#ifndef PIXTOOLS_FUZZ_COMMAND_LINE_MODEL_H_
#define PIXTOOLS_FUZZ_COMMAND_LINE_MODEL_H_

#include <cstddef>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"

enum class ModelTool { kDump, kPack };

// What an option letter does, and for which tool.
enum class ModelEffect {
  kOverwrite,       // -w
  kStandardStream,  // -s: pixdump's standard output, pixpack's input
  kOutputName,      // -oNAME
  kOnChar,          // -n[a]
  kOffChar,         // -f[b], pixdump's alone
  kHeaders,         // -h
};

struct ModelOption {
  char letter;
  ModelEffect effect;
  bool in_pixdump;
  bool in_pixpack;
};

inline constexpr ModelOption kModelOptions[] = {
    {'w', ModelEffect::kOverwrite, true, true},
    {'s', ModelEffect::kStandardStream, true, true},
    {'o', ModelEffect::kOutputName, true, true},
    {'n', ModelEffect::kOnChar, true, true},
    {'f', ModelEffect::kOffChar, true, false},
    {'h', ModelEffect::kHeaders, true, true},
};

// An option begins with '-', or with '/' when no further '/' follows.
FUZZ_MODEL inline bool model_is_option(const std::string& argument) {
  if (!argument.empty() && argument[0] == '-') return true;
  return !argument.empty() && argument[0] == '/' &&
         argument.find('/', 1) == std::string::npos;
}

// The option a letter of either case names for `tool`; null for none, a
// lone '-' or '/' included.
FUZZ_MODEL inline const ModelOption* model_option(ModelTool tool,
                                                  const std::string& argument) {
  if (argument.size() < 2) return nullptr;
  char letter = argument[1];
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter + 32);
  for (const ModelOption& option : kModelOptions) {
    const bool known =
        tool == ModelTool::kDump ? option.in_pixdump : option.in_pixpack;
    if (known && option.letter == letter) return &option;
  }
  return nullptr;
}

// What follows the letter.
FUZZ_MODEL inline std::string model_value(const std::string& option) {
  return option.size() > 2 ? option.substr(2) : "";
}

// A character value: its first character, a blank when there is none.
FUZZ_MODEL inline char model_char_value(const std::string& option) {
  const std::string value = model_value(option);
  return value.empty() ? ' ' : value[0];
}

FUZZ_MODEL inline bool model_white_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

FUZZ_MODEL inline size_t model_file_name_start(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// pixdump's text file for an icon file: everything after the first dot of
// the file's own name replaced by "txt", or ".txt" added.
FUZZ_MODEL inline std::string model_text_name(const std::string& icon_name) {
  const size_t dot = icon_name.find('.', model_file_name_start(icon_name));
  if (dot == std::string::npos) return icon_name + ".txt";
  return icon_name.substr(0, dot + 1) + "txt";
}

// pixpack's icon file for a text file: its own name cut at the first dot
// or white space, then ".icn"; the directory part stays whole.
FUZZ_MODEL inline std::string model_icon_name(const std::string& text_name) {
  size_t end = model_file_name_start(text_name);
  while (end < text_name.size() && text_name[end] != '.' &&
         !model_white_space(text_name[end])) {
    ++end;
  }
  return text_name.substr(0, end) + ".icn";
}

// Every newline written as CR LF, as everything the tools write.
FUZZ_MODEL inline std::string model_crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// An error line: an empty line, a tab, "error : ", the message, and the
// name in double quotation marks. The messages of the two command-line
// errors end in a blank of their own ("illegal option ", "missing operand
// "), so that a blank more stands before their quotation marks, as the
// tools have always written them.
FUZZ_MODEL inline std::string model_error_line(const std::string& message,
                                               const std::string& name) {
  return model_crlf("\n\terror : " + message + " \"" + name + "\"\n");
}

// The question before an existing file would be replaced, as the tool
// leaves it when no key answers it.
FUZZ_MODEL inline std::string model_question(const std::string& label,
                                             const std::string& name) {
  return model_crlf("\n" + label + " \"" + name +
                    "\" already exists. Overwrite? (y/else)");
}

// The synopsis that the usage screen shows, as the manual page has it.
FUZZ_MODEL inline std::string model_synopsis(ModelTool tool) {
  return tool == ModelTool::kDump
             ? "pixdump [-w] [-s] [-ooutfile] [-n[a]] [-f[b]] [-h] filenames..."
             : "pixpack [-w] [-s] [-oicnfile] [-n[a]] [-h] filenames...";
}

FUZZ_MODEL inline std::string model_tool_name(ModelTool tool) {
  return tool == ModelTool::kDump ? "pixdump" : "pixpack";
}

// One conversion the command line asks for, with the options in force.
struct ModelCall {
  std::string source;           // the file name as typed
  bool standard_input = false;  // pixpack's -s: `source` is empty
  bool overwrite = false;
  bool standard_output = false;  // pixdump's -s
  // The output file, when one is named: not for pixdump's standard output,
  // nor in pixpack's header mode, where the header lines name the icons.
  bool output_named = false;
  std::string output_name;
  char on_char = '1';
  bool on_char_several_bytes = false;  // a UTF-8 character followed -n
  char off_char = '0';
  bool headers = false;
  bool strict = false;  // pixpack's --strict
  bool view = false;    // --view anywhere: the icons shown, no file written
};

// True when an option's value begins with a lead byte of UTF-8 (0xC2 to
// 0xF4) and a continuation byte (0x80 to 0xBF) after it.
FUZZ_MODEL inline bool model_several_bytes(const std::string& option) {
  const std::string value = model_value(option);
  if (value.size() < 2) return false;
  const auto lead = static_cast<unsigned char>(value[0]);
  const auto next = static_cast<unsigned char>(value[1]);
  return lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF;
}

// One step of a run, in order: a conversion, or a line of the command
// line's own.
struct ModelStep {
  enum Kind { kConvert, kMissingOperand, kIllegalOption } kind;
  std::string argument;  // the option, for the command line's errors
  ModelCall call;
};

struct ModelRun {
  // No arguments: the usage screen on standard error, status 1. --help or
  // --version anywhere (the first of them counts): the usage screen or the
  // version on standard output, nothing else done.
  enum Kind { kUsage, kHelp, kVersion, kConvert } kind = kConvert;
  std::vector<ModelStep> steps;
};

// The run a command line asks for, `arguments` without the program's name.
FUZZ_MODEL inline ModelRun model_command_line(
    ModelTool tool, const std::vector<std::string>& arguments) {
  ModelRun run;
  if (arguments.empty()) {
    run.kind = ModelRun::kUsage;
    return run;
  }
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "--version") {
      run.kind = argument == "--help" ? ModelRun::kHelp : ModelRun::kVersion;
      return run;
    }
  }
  const bool dump = tool == ModelTool::kDump;
  ModelCall state;  // the options as they stand
  for (const std::string& argument : arguments) {
    if (argument == "--view") state.view = true;
  }
  bool name_given = false;
  bool standard_input_pending = false;
  for (const std::string& argument : arguments) {
    if (argument == "--view") continue;
    if (!dump && argument == "--strict") {
      state.strict = true;
      continue;
    }
    if (!model_is_option(argument)) {
      ModelCall call = state;
      call.source = argument;
      if (dump) {
        call.output_named = !call.standard_output && !call.view;
        if (!name_given) call.output_name = model_text_name(argument);
      } else {
        standard_input_pending = false;
        call.output_named = !call.headers;
        if (!name_given) call.output_name = model_icon_name(argument);
      }
      if (!call.output_named) call.output_name.clear();
      run.steps.push_back({ModelStep::kConvert, "", call});
      continue;
    }
    const ModelOption* option = model_option(tool, argument);
    if (option == nullptr) {
      run.steps.push_back({ModelStep::kIllegalOption, argument, {}});
      return run;
    }
    switch (option->effect) {
      case ModelEffect::kOverwrite:
        state.overwrite = true;
        break;
      case ModelEffect::kStandardStream:
        if (dump) {
          state.standard_output = true;
        } else {
          standard_input_pending = true;
        }
        break;
      case ModelEffect::kOutputName:
        if (model_value(argument).empty()) {
          run.steps.push_back({ModelStep::kMissingOperand, argument, {}});
          break;
        }
        name_given = true;
        state.output_name = model_value(argument);
        state.standard_output = false;  // of -s and -o the later wins
        break;
      case ModelEffect::kOnChar:
        state.on_char = model_char_value(argument);
        state.on_char_several_bytes = model_several_bytes(argument);
        break;
      case ModelEffect::kOffChar:
        state.off_char = model_char_value(argument);
        break;
      case ModelEffect::kHeaders:
        state.headers = true;
        break;
    }
  }
  if (standard_input_pending) {
    ModelCall call = state;
    call.standard_input = true;
    call.output_named = !call.headers;
    call.output_name = !call.output_named ? ""
                       : name_given       ? state.output_name
                                          : "pxp.icn";
    run.steps.push_back({ModelStep::kConvert, "", call});
  }
  return run;
}

#endif  // PIXTOOLS_FUZZ_COMMAND_LINE_MODEL_H_
