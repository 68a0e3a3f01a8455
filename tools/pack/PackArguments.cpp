/*
 * Turns the pack tool's command line into a PackageDescription. The command-line library fills the
 * plain fields directly, while the text of --min-engine, --needs and --carry is collected as
 * strings and converted afterwards. Conversion errors are thrown as UsageError inside this file
 * and caught in ParsePackArguments, which turns them into a refusal status. The --needs values are
 * applied before the --carry values, and the output-over-input check runs last, once every input
 * path is known.
 */
#include <limits>

#include "CommandLine.h"
#include "OutputFiles.h"
#include "PackageDescription.h"
#include "ToolSupport.h"

namespace buildtools {
namespace {

std::int32_t ParseInt(const std::string& text, const std::string& what) {
  try {
    std::size_t used = 0;
    // stoll throws when the text has no leading number or the value exceeds long long; `used`
    // counts the characters it consumed, so "12x" is rejected because only 2 of its 3 characters
    // were used.
    const long long value = std::stoll(text, &used);
    if (used == text.size() && value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(value);
  } catch (const std::exception&) {
  }
  // Reached for every failure: the swallowed exceptions, trailing characters, and values outside
  // int32; an empty string also ends here.
  throw UsageError(what + ": \"" + text + "\" is not a whole number");
}

GUID ParseGuidArgument(const std::string& text, const std::string& option) {
  auto guid = toolsupport::ParseGuid(text);
  if (!guid) throw UsageError(option + ": \"" + text + "\" is not a GUID (expected XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX)");
  return *guid;
}

// Keeps one entry per GUID, so a repeated --needs, or a --carry for the same type, updates the
// existing entry. A new entry starts with versions 0,0,0 and no carried file, and the returned
// reference is only good until the next push_back into `needs`.
NeededChannel& EntryFor(PackageDescription& package, const GUID& type) {
  for (auto& entry : package.needs)
    if (entry.type == type) return entry;
  package.needs.push_back(NeededChannel{type, {0, 0, 0}, std::string()});
  return package.needs.back();
}

// GUID[:v0,v1,v2]
void AddNeeds(PackageDescription& package, const std::string& text) {
  const std::size_t colon = text.find(':');
  NeededChannel& entry = EntryFor(package, ParseGuidArgument(text.substr(0, colon), "--needs"));
  if (colon == std::string::npos) return;
  const std::string versions = text.substr(colon + 1);
  std::size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = versions.find(',', from);
    // Exactly two commas are required: positions 0 and 1 must find one and position 2 must not.
    // "G:1,2,3" reads 1, then 2, then 3 up to the end, while "G:1,2" and "G:1,2,3,4" are refused.
    if ((i < 2) != (comma != std::string::npos)) throw UsageError("--needs: expected GUID:v0,v1,v2, got \"" + text + "\"");
    entry.lowestVersions[i] = ParseInt(versions.substr(from, comma - from), "--needs");
    from = comma + 1;
  }
}

// GUID:FILE.dll
void AddCarry(PackageDescription& package, const std::string& text) {
  const std::size_t colon = text.find(':');
  // Both a GUID part and a non-empty file name are required; a later --carry for the same GUID
  // replaces the file name.
  if (colon == std::string::npos || colon + 1 == text.size())
    throw UsageError("--carry: expected GUID:FILE.dll, got \"" + text + "\"");
  EntryFor(package, ParseGuidArgument(text.substr(0, colon), "--carry")).carriedFile = text.substr(colon + 1);
}

// The package is written from these files; writing it over one of them would
// destroy what it is made of.
void RefuseOutputOverInput(const PackageDescription& package) {
  std::vector<std::string> inputs{package.startGroup};
  for (const auto& entry : package.needs)
    if (!entry.carriedFile.empty()) inputs.push_back(entry.carriedFile);
  inputs.insert(inputs.end(), package.libraries.begin(), package.libraries.end());
  inputs.insert(inputs.end(), package.groups.begin(), package.groups.end());
  if (auto refusal = toolsupport::OutputOverInput("the output", package.output, inputs)) throw UsageError(*refusal);
}

}  // namespace

// Returns nullopt only when every option parsed and converted; a status from the library's own
// parse (help or a parse error) is returned unchanged.
std::optional<int> ParsePackArguments(int argc, char** argv, PackageDescription& package, int usageStatus) {
  auto app = toolsupport::MakeCommandLine(
      "Writes a project package that names its start group and what it needs.", "varnel-pack");
  std::string minEngine;
  std::vector<std::string> needs, carries;
  app->add_option("--start", package.startGroup, "the start group; the package names it relative to its own directory")
      ->type_name("GROUP.cgr")
      ->required();
  app->add_option("-o", package.output, "the package to write (replaced only once complete)")
      ->type_name("PROJECT.vnl")
      ->required();
  app->add_option("--min-engine", minEngine, "the lowest engine version that may play the package")->type_name("N");
  app->add_flag("--keep-running", package.keepRunning, "the project asks its host to keep running");
  app->add_option("--needs", needs, "a channel type the project needs, with its lowest versions (repeatable)")
      ->type_name("GUID[:v0,v1,v2]")
      ->allow_extra_args(false);
  app->add_option("--carry", carries, "the plug-in of a needed type, carried in the package (repeatable)")
      ->type_name("GUID:FILE.dll")
      ->allow_extra_args(false);
  app->add_option("--library", package.libraries, "a support library the carried plug-ins import (repeatable)")
      ->type_name("FILE")
      ->allow_extra_args(false);
  app->add_option("--group", package.groups,
                  "another group file of the project; the start group and every such group are copied beside the "
                  "package, keeping their places relative to the start group (repeatable)")
      ->type_name("FILE.cgr")
      ->allow_extra_args(false);
  toolsupport::AddEngineDirectoryOption(*app, package.installDir);
  app->footer("exit status: 0 written, 1 not written, 2 bad arguments");
  if (auto status = toolsupport::ParseCommandLine(*app, argc, argv, usageStatus)) return status;
  try {
    // With no --min-engine, minEngine stays empty.
    if (!minEngine.empty()) package.minEngine = ParseInt(minEngine, "--min-engine");
    for (const auto& text : needs) AddNeeds(package, text);
    // Runs after the needs, so a carry for a type already named fills that entry; a carry whose
    // GUID has no --needs adds an entry with versions 0,0,0.
    for (const auto& text : carries) AddCarry(package, text);
    RefuseOutputOverInput(package);
  } catch (const UsageError& error) {
    return toolsupport::RefuseUsage("varnel-pack", error.what(), usageStatus);
  }
  return std::nullopt;
}

}  // namespace buildtools
