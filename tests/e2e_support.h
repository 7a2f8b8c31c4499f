// e2e_support.h - fixtures and expected texts shared by the end-to-end tests.
#ifndef PIXTOOLS_TESTS_E2E_SUPPORT_H_
#define PIXTOOLS_TESTS_E2E_SUPPORT_H_

#include <map>
#include <string>

#include "tests/process.h"

using Files = std::map<std::string, std::string>;

// The bundled sample icon and its dump with the default characters, made
// independently of the tools.
std::string face_icon();
std::string face_text();

// An icon file whose 32 rows are all `row` (6 bytes).
std::string icon_with_rows(const std::string& row);

// `text` with every "$DIR" replaced by `dir`.
std::string expand(const std::string& text, const std::string& dir);

// The error line of `message` and `argument`, CR LF included.
std::string error_line(const std::string& message, const std::string& argument);

// The question before `name` is replaced, as asked with `label`.
std::string question(const std::string& label, const std::string& name);

// Checks a finished run against what was expected, showing bytes on failure.
void expect_run(const RunResult& run, const std::string& standard_output,
                const std::string& standard_error, int exit_status);

#endif  // PIXTOOLS_TESTS_E2E_SUPPORT_H_
