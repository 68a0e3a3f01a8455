#pragma once

// The tools read their command lines with one parser, so options, --help and
// errors look and behave the same in each.

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace toolsupport {

// The parser of the tool `name`, which does `purpose`. A single-valued
// option given twice takes its last value; -h and --help show the options.
std::unique_ptr<CLI::App> MakeCommandLine(const std::string& purpose, const std::string& name);

// Parses the command line of the tool `app` describes. Nothing when the tool goes on; else the status it
// exits with: 0 after --help, `usageStatus` after an error, which has been
// written to standard error as "NAME: what is wrong" and a pointer to --help.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, int usageStatus);

// Writes "TOOL: PROBLEM" and a pointer to --help to standard error; answers
// `usageStatus`, the status the tool exits with.
int RefuseUsage(const std::string& tool, const std::string& problem, int usageStatus);

// The --install-dir option, described as `what` followed by where
// EngineDirectory looks without it.
CLI::Option* AddEngineDirectoryOption(CLI::App& app, std::string& directory,
                                      const std::string& what = "the engine install directory");

// A whole number from `minimum` to `maximum`; "1.5", "many" and numbers too
// large for a long are refused.
CLI::Validator WholeNumber(long minimum, long maximum = std::numeric_limits<long>::max());

// A finite number above zero that a double holds without rounding to zero or
// infinity; "inf", "nan", "1e-400" and "0" are refused.
CLI::Validator PositiveFiniteNumber();

}  // namespace toolsupport
