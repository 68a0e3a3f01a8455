/*
 * Builds the command-line parser the tools share on CLI11, along with the helpers used with it.
 * MakeCommandLine configures a parser. ParseCommandLine runs it and turns help or errors into an
 * exit status through RefuseUsage. The two validator factories check option text with strtol and
 * strtod, answering an empty string for accepted text and an error message otherwise.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace toolsupport {

std::unique_ptr<CLI::App> MakeCommandLine(const std::string& purpose, const std::string& name) {
  auto app = std::make_unique<CLI::App>(purpose, name);
  // TakeLast makes a repeated option keep its last value instead of failing.
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app->get_formatter()->column_width(30);
  return app;
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, int usageStatus) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    // Help counts as a successful exit. Its handler must come before the ParseError one, since
    // CLI11 derives CallForHelp from ParseError.
    return 0;
  } catch (const CLI::ParseError& error) {
    return RefuseUsage(app.get_name(), error.what(), usageStatus);
  }
  return std::nullopt;
}

int RefuseUsage(const std::string& tool, const std::string& problem, int usageStatus) {
  std::fprintf(stderr, "%s: %s\n(see %s --help)\n", tool.c_str(), problem.c_str(), tool.c_str());
  return usageStatus;
}

CLI::Option* AddEngineDirectoryOption(CLI::App& app, std::string& directory, const std::string& what) {
  return app
      .add_option("--install-dir", directory,
                  what + " (default: $VARNEL_ENGINE_DIR, else the one beside this program, else the build's)")
      ->type_name("DIR");
}

// The range text is built once. With the default maximum it reads "of at least 1" instead of
// printing the long limit.
CLI::Validator WholeNumber(long minimum, long maximum) {
  const std::string range = maximum == std::numeric_limits<long>::max()
                                ? "of at least " + std::to_string(minimum)
                                : "from " + std::to_string(minimum) + " to " + std::to_string(maximum);
  return CLI::Validator(
      [minimum, maximum, range](std::string& text) -> std::string {
        char* end = nullptr;
        errno = 0;
        // errno catches out-of-range text, which strtol clamps to the long limits. *end catches
        // trailing characters, so "12x" and "1.5" fail.
        const long value = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || errno != 0 || *end != '\0' || value < minimum || value > maximum)
          return "needs a whole number " + range + ", not \"" + text + "\"";
        return std::string();
      },
      std::string());
}

CLI::Validator PositiveFiniteNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(text.c_str(), &end);
        // strtod may set ERANGE on underflow, as with "1e-400". value <= 0 also refuses a result
        // rounded to zero, and isfinite refuses "inf" and "nan", which parse without error.
        if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0)
          return "needs a positive number, not \"" + text + "\"";
        return std::string();
      },
      std::string());
}

}  // namespace toolsupport
