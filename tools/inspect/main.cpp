// varnel-inspect: shows what a tagged file (channel group, project package,
// channel list) holds, without starting the engine. Every size in the file is
// checked before it is used; a damaged file is described up to the damage.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "EngineDirectory.h"
#include "GroupModel.h"
#include "OutputFiles.h"
#include "Report.h"
#include "TagStream.h"
#include "TypeNames.h"

namespace {

// These codes match kExitStatus. 64 is the usage-error code of the BSD sysexits convention.
constexpr int kExitUnreadable = 1;
constexpr int kExitDamaged = 2;
constexpr int kExitNotAGroup = 3;
constexpr int kExitUnwritten = 4;
constexpr int kExitUsage = 64;

enum class Format { Text, Dot, Json };

struct Options {
  std::string file;
  std::string installDir;
  Format format = Format::Text;
};

constexpr const char* kExitStatus =
    "exit status:\n"
    "  0   the file was read completely\n"
    "  1   the file cannot be read\n"
    "  2   the file is damaged: a block runs past its end, or bytes are not a tag\n"
    "  3   --dot given for a file that is not a channel group\n"
    "  4   standard output could not be written\n"
    "  64  bad options";

// Nothing when the file is to be inspected, else the status to exit with.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  auto app = toolsupport::MakeCommandLine(
      "Shows the tags and blocks of a tagged file (.cgr, .vnl, channels.lst) and, for a channel group, its "
      "channels and their links.",
      "varnel-inspect");
  // The two flags are read into locals and folded into one Format after parsing.
  bool dot = false, json = false;
  app->add_option("FILE", options.file, "the file to show")->required();
  toolsupport::AddEngineDirectoryOption(*app, options.installDir,
                                        "the engine install directory whose \"channels.lst\" names the channel types");
  auto* dotFlag = app->add_flag("--dot", dot, "write the group's link graph for Graphviz instead");
  // --json excludes --dot, so the parser rejects a command line that gives both.
  app->add_flag("--json", json, "write a machine-readable description instead")->excludes(dotFlag);
  app->footer(kExitStatus);
  // Any status the parser returns ends the program before the file is read.
  if (auto status = toolsupport::ParseCommandLine(*app, argc, argv, kExitUsage)) return status;
  // --dot is checked first, though the exclusion allows at most one of the two flags to be set.
  options.format = dot ? Format::Dot : json ? Format::Json : Format::Text;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto status = ParseOptions(argc, argv, options)) return *status;
  std::string error;
  inspect::Inspection inspection;
  inspection.path = options.file;
  std::vector<unsigned char> bytes;
  // A file that cannot be read ends the run before any output. A damaged file still goes on to be
  // reported.
  if (!inspect::ReadFileBytes(options.file, bytes, error)) {
    std::fprintf(stderr, "varnel-inspect: %s\n", error.c_str());
    return kExitUnreadable;
  }
  inspection.stream = inspect::SplitTags(std::move(bytes));
  inspection.kind = inspect::KindOf(inspection.stream);
  // Only a channel group gets a group model; for other kinds it stays default-constructed.
  if (inspection.kind == inspect::FileKind::ChannelGroup) inspection.group = inspect::ReadGroup(inspection.stream);

  // Without type names the channels are still listed by their GUIDs.
  inspect::TypeNames types;
  const std::string installDir = toolsupport::EngineDirectory(options.installDir);
  // Load keeps the names it read before any damage, so a run that prints this warning can still
  // show some type names.
  if (!types.Load(installDir, error)) std::fprintf(stderr, "varnel-inspect: no channel type names: %s\n", error.c_str());

  switch (options.format) {
    case Format::Dot:
      // The kind is checked here, after the file has been split and the type names loaded.
      if (inspection.kind != inspect::FileKind::ChannelGroup) {
        std::fprintf(stderr, "varnel-inspect: %s is not a channel group; --dot draws only groups\n",
                     options.file.c_str());
        return kExitNotAGroup;
      }
      inspect::WriteDot(std::cout, inspection, types);
      break;
    case Format::Json: inspect::WriteJson(std::cout, inspection, types); break;
    case Format::Text: inspect::WriteText(std::cout, inspection, types); break;
  }
  // Output failure is checked before damage, so a report that could not be written exits with 4
  // even for a damaged file.
  if (!toolsupport::FinishStandardOutput("varnel-inspect")) return kExitUnwritten;
  // A damaged file still gets its full report first. The damage is then named on stderr and sets
  // exit status 2.
  if (!inspection.stream.error.empty()) {
    std::fprintf(stderr, "varnel-inspect: %s: %s\n", options.file.c_str(), inspection.stream.error.c_str());
    return kExitDamaged;
  }
  return 0;
}
