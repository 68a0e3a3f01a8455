/*
 * Reads the viewer's command line into Options through the toolsupport command-line helpers, then
 * makes the checks that involve more than one option. Numeric options are parsed into locals and
 * copied into the optional fields only when given, so an absent option stays empty and callers can
 * choose defaults. CheckWatchedOutputs runs later, once the project is chosen. Every refusal goes
 * through Refuse and yields kExitUsage.
 */
#include "Options.h"


#include "CommandLine.h"
#include "ExitStatus.h"
#include "ValuePlot.h"

namespace viewer {
namespace {

// Printed after the options in --help. The exit statuses here are plain text, not taken from the
// status constants.
constexpr const char* kFooter =
    "Without a project the viewer plays the example \"demo\" installed with it (else the build's).\n"
    "Without --frames or --seconds it runs until interrupted when the project asks to keep running,\n"
    "else for 10 seconds. Engine messages for developers (debug, error and info) are counted, and\n"
    "shown with --verbose or when the setting \"ShowEngineMessages\" under the settings key is \"Yes\".\n"
    "\n"
    "exit status:\n"
    "  0   the project ran\n"
    "  1   the package is missing or cannot be read\n"
    "  2   the package was refused (engine too old, or a plug-in it needs cannot be installed)\n"
    "  3   no project given, and no example to play\n"
    "  4   the start group failed to load (also a .cgr that is not a channel group)\n"
    "  5   the engine did not start, the CSV file, the plot file or standard output cannot be\n"
    "      written, or the live page cannot be served on its port\n"
    "  6   a frame did not return after the run should have ended; the run was abandoned\n"
    "  64  bad options";

}  // namespace

// Callers return its value directly as the exit status.
int Refuse(const std::string& problem) { return toolsupport::RefuseUsage("varnel-viewer", problem, kExitUsage); }

// --csv is checked before --plot, so with both given and no --watch only the --csv message
// appears.
std::optional<int> CheckWatchedOutputs(const Options& o) {
  if (!o.csvFile.empty() && o.watch.empty()) return Refuse("--csv needs at least one --watch NAME");
  if (!o.plotFile.empty() && o.watch.empty()) return Refuse("--plot needs at least one --watch NAME");
  return std::nullopt;
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  auto app = toolsupport::MakeCommandLine(
      "Runs a project without a window: PROJECT is a package (.vnl) or a channel group file (.cgr), which then "
      "becomes the start group.",
      "varnel-viewer");
  // Parsing into plain locals and then asking each option whether it appeared keeps "not given"
  // apart from 0. For example, --serve 0 sets servePort to 0, meaning any free port, while no
  // --serve leaves it empty.
  long frames = 0, servePort = 0;
  double seconds = 0, fps = 0;
  app->add_option("PROJECT", o.project, "the package or group file to play");
  app->add_option("--example", o.example, "play the installed example NAME instead")->type_name("NAME");
  app->add_flag("--list-examples", o.listExamples, "name the installed examples and end");
  toolsupport::AddEngineDirectoryOption(*app, o.installDir);
  app->add_option("--settings-key", o.settingsKey, "settings key (default \"Software\\Varnel\\Viewer\")")
      ->type_name("KEY");
  // The option pointers are kept so that, after parsing, the code can test whether each option
  // appeared on the command line.
  auto* framesOption =
      app->add_option("--frames", frames, "stop after N frames")->type_name("N")->check(toolsupport::WholeNumber(0));
  auto* secondsOption = app->add_option("--seconds", seconds, "stop after S seconds")
                            ->type_name("S")
                            ->check(toolsupport::PositiveFiniteNumber());
  auto* fpsOption = app->add_option("--fps", fps, "frames per second (default: as fast as possible with --frames, else 25)")
                        ->type_name("F")
                        ->check(toolsupport::PositiveFiniteNumber());
  app->add_option("--watch", o.watch, "print the value of every value channel named NAME (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  app->add_option("--every", o.every, "print watched values every N frames (default 1)")
      ->type_name("N")
      ->check(toolsupport::WholeNumber(1));
  app->add_option("--csv", o.csvFile, "write frame, time and the watched values to FILE")->type_name("FILE");
  app->add_option("--plot", o.plotFile,
                  "draw the watched values as a line chart (PNG or SVG by the file's ending): over the seconds of a "
                  "paced run, else over the frames")
      ->type_name("FILE.png|FILE.svg");
  auto* serveOption = app->add_option("--serve", servePort,
                                      "serve a live page of the watched values and the start group's channels on "
                                      "http://127.0.0.1:PORT/ while the project runs (0: any free port)")
                          ->type_name("PORT")
                          ->check(toolsupport::WholeNumber(0, 65535));
  app->add_flag("--track-calls", o.trackCalls, "track channel calls and list the most recently called channels at the end");
  app->add_flag("-v,--verbose", o.verbose, "show the engine's messages for developers");
  app->footer(kFooter);
  // A status here (after --help or a parse error) ends parsing before any cross-option checks.
  if (auto status = toolsupport::ParseCommandLine(*app, argc, argv, kExitUsage)) return status;
  // The two can only be compared once both have been parsed.
  if (!o.example.empty() && !o.project.empty()) return Refuse("--example and a PROJECT exclude each other");

  if (*framesOption) o.frames = frames;
  if (*secondsOption) o.seconds = seconds;
  if (*fpsOption) o.fps = fps;
  // The port is read as a long like the other whole numbers and narrowed to the int that Options
  // holds.
  if (*serveOption) o.servePort = static_cast<int>(servePort);
  // IsPlotFileName decides which endings are accepted.
  if (!o.plotFile.empty() && !IsPlotFileName(o.plotFile)) return Refuse("--plot needs a file ending in .png or .svg");
  return std::nullopt;
}

}  // namespace viewer
