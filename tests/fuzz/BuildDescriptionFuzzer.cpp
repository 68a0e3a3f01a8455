// varnel-build descriptions: the text is parsed and checked, and what passes
// is built by an engine and saved, as the tool does. A description the tool
// refuses (DescriptionError) is an answer; anything else that leaves the
// builder is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <EngineCore/engine/EngineInterface.h>

#include "Description.h"
#include "FuzzEngine.h"
#include "GroupBuilder.h"

namespace {
std::string outputPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Prepare();
  const std::string name = "varnel-fuzz-build-" + std::to_string(getpid()) + ".cgr";
  outputPath = (std::filesystem::temp_directory_path() / name).string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  buildtools::GroupDescription description;
  try {
    description = buildtools::ParseDescription(text, "fuzz.json");
  } catch (const buildtools::DescriptionError&) {
    return 0;
  }
  EngineInterface* engine = fuzzsupport::StartEngine(fuzzsupport::EngineDir());
  try {
    buildtools::BuildGroup(engine, description, "fuzz.json", outputPath);
  } catch (const buildtools::DescriptionError&) {
  }
  fuzzsupport::StopEngine(engine);
  return 0;
}
