/*
 * Shared ground for package tests. PackageTest owns an install directory, an engine started in it,
 * a recorder of message boxes and a temporary folder for package files. Read hands a path to
 * InitializeVNLFile and returns its code, and Writer gives a PackageWriter bound to the same
 * engine. The free functions build the exact box texts the reader is expected to show, so tests
 * compare whole strings.
 */
#pragma once

// The engine a package test reads packages with, in an install directory of
// its own, and the texts of the boxes the reader shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/Guid.h>

#include "PackageSupport.h"
#include "TestSupport.h"

namespace packagetest {

// The channel texts end with GuidText of the type, so a comparison also checks which type was
// reported.
inline std::string NotFoundText(const GUID& type) {
  return "A channel that is needed for this project was not found in the installation path : " + GuidText(type);
}
inline std::string FailedText(const GUID& type) {
  return "A channel that is needed for this project failed to initialize : " + GuidText(type);
}
inline std::string TooOldText(const GUID& type) {
  return "A channel that is needed for this project has an incorrect engine version : " + GuidText(type);
}
inline const std::string kVersionText =
    "Incorrect viewer version for vnl file. Please use new viewer found at https://varnel.invalid/viewer";
inline const std::string kLibraryText = "Unable to locate third party dll";
// The damaged-package text carries the path exactly as it was passed to Read.
inline std::string DamagedText(const std::string& path) { return "The vnl file is damaged or incomplete : " + path; }

class PackageTest : public ::testing::Test {
 protected:
  PackageWriter Writer() { return PackageWriter(engine.Get()); }
  int Read(const std::string& path) { return engine->engineInterfaceExt->InitializeVNLFile(path.c_str()); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
    return texts;
  }

  // Member order matters. install is built first so the engine can start in its directory, and the
  // engine is destroyed before the install goes away.
  PackageInstall install;
  testsupport::StartedEngine engine{install.Dir()};
  testsupport::RecordingMessageBoxes boxes;
  testsupport::TempDir packages;
};

}  // namespace packagetest
