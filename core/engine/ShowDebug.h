/*
 * Declares a function object whose overloads take a text, a number, or a text paired with a number
 * or a second text, each followed by the number of the debug line to write.
 */
#pragma once

#include "platform/EngineCoreExport.h"

class EngineInterface;

// Writes short texts into the engine's ten debug lines.
class ENGINECORE_API ShowDebug {
 public:
  // Default construction leaves engine_ null until a pointer is assigned to the public field.
  ShowDebug() : engine_(nullptr) {}
  explicit ShowDebug(EngineInterface* engine) : engine_(engine) {}

  void operator()(const char* text, int line);
  void operator()(float value, int line);
  void operator()(int value, int line);
  void operator()(unsigned int value, int line);
  void operator()(double value, int line);
  void operator()(const char* text, float value, int line);
  void operator()(const char* text, int value, int line);
  void operator()(const char* text, const char* more, int line);

  EngineInterface* engine_;
};
