// varnel-build DESCRIPTION.json -o FILE.cgr [--install-dir DIR]: builds a
// channel group from its text description with the engine and saves it.

#include <cstdio>
#include <filesystem>
#include <string>

#include "CommandLine.h"
#include "Description.h"
#include "EngineDirectory.h"
#include "GroupBuilder.h"
#include "OutputFiles.h"
#include "ToolSupport.h"

namespace {

// Status 1 means the group file was not written. Status 2 means the arguments were refused before
// any work.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Arguments {
  std::string description;
  std::string output;
  std::string installDir;
};

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  auto app = toolsupport::MakeCommandLine(
      "Builds a channel group from its description and saves it as the engine does.", "varnel-build");
  app->add_option("DESCRIPTION.json", args.description,
                  "a group description, or what varnel-inspect --json wrote about a group file")
      ->required();
  app->add_option("-o", args.output, "the group file to write (replaced only once complete)")
      ->type_name("FILE.cgr")
      ->required();
  toolsupport::AddEngineDirectoryOption(*app, args.installDir);
  app->footer("exit status: 0 written, 1 not written, 2 bad arguments");
  // A returned status ends the program: 0 after --help, kExitUsage after a parse error.
  if (auto status = toolsupport::ParseCommandLine(*app, argc, argv, kExitUsage)) return *status;
  // A refusal from OutputOverInput, checking the output against the description as input, exits
  // with the usage status before the description is read.
  if (auto refusal = toolsupport::OutputOverInput("the output", args.output, {args.description}))
    return toolsupport::RefuseUsage("varnel-build", *refusal, kExitUsage);
  try {
    // The description is checked in full before the engine starts.
    const buildtools::GroupDescription description = buildtools::LoadDescription(args.description);
    const std::string installDir = toolsupport::EngineDirectory(args.installDir);
    toolsupport::ToolEngine engine(installDir, "Software\\Varnel\\Build");
    if (!engine.Get()) {
      std::fprintf(stderr, "varnel-build: the engine did not start from %s\n", installDir.c_str());
      return kExitFailed;
    }
    std::error_code error;
    // A relative output path is made absolute. If that fails, the path is passed on as given.
    const std::string output = std::filesystem::absolute(args.output, error).string();
    buildtools::BuildGroup(engine.Get(), description, args.description, error ? args.output : output);
  } catch (const buildtools::DescriptionError& error) {
    std::fprintf(stderr, "varnel-build: %s\n", error.what());
    return kExitFailed;
  }
  return 0;
}
