/*
 * ShowDebug's call operators turn a text, a number, or a text joined with a number or a second
 * text into one line and pass it, with the caller's line number, to the engine extension's
 * DebugOut. Joined texts are built in a stack buffer of kComposedSize bytes. Nothing is written
 * when the engine or its extension is missing, or when a text is null or too long to fit whole.
 */
#include "ShowDebug.h"

#include <cstdio>
#include <cstring>

#include "EngineInterface.h"
#include "EngineInterfaceExt.h"
#include "foundation/BoundedText.h"

namespace {

// A text that gets a number appended may be this long; two joined texts may
// be this long together.
constexpr std::size_t kTextWithNumberMax = 350;
constexpr std::size_t kJoinedTextsMax = 399;

// One byte more than the longest joined text, for the terminator.
constexpr std::size_t kComposedSize = kJoinedTextsMax + 1;

void WriteLine(EngineInterface* engine, const char* text, int line) {
  if (engine && engine->engineInterfaceExt) engine->engineInterfaceExt->DebugOut(text, line);
}

void WriteNumber(EngineInterface* engine, const char* format, double value, int line) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  WriteLine(engine, text, line);
}

// A text over 350 characters is dropped rather than cut. The number then always fits: 350 + 11 for
// "-2147483648" stays under 399.
void WriteTextAndNumber(EngineInterface* engine, const char* text, const char* number, int line) {
  if (!text || std::strlen(text) > kTextWithNumberMax) return;
  char composed[kComposedSize];
  CopyText(composed, text, kTextWithNumberMax);
  AppendText(composed, number, kComposedSize - 1);
  WriteLine(engine, composed, line);
}

}  // namespace

void ShowDebug::operator()(const char* text, int line) {
  if (text) WriteLine(engine_, text, line);
}

void ShowDebug::operator()(float value, int line) { WriteNumber(engine_, "%.10g", value, line); }

// Every 32-bit integer has at most 10 digits, so the general format with 10
// significant digits prints them exactly.
void ShowDebug::operator()(int value, int line) { WriteNumber(engine_, "%.10g", value, line); }

void ShowDebug::operator()(unsigned int value, int line) { WriteNumber(engine_, "%.10g", value, line); }

void ShowDebug::operator()(double value, int line) { WriteNumber(engine_, "%.10g", value, line); }

void ShowDebug::operator()(const char* text, float value, int line) {
  if (!engine_) return;
  char number[32];
  // Ten significant digits are more than the nine that tell any two floats apart.
  std::snprintf(number, sizeof number, "%.10g", static_cast<double>(value));
  WriteTextAndNumber(engine_, text, number, line);
}

void ShowDebug::operator()(const char* text, int value, int line) {
  if (!engine_) return;
  char number[16];
  std::snprintf(number, sizeof number, "%d", value);
  WriteTextAndNumber(engine_, text, number, line);
}

void ShowDebug::operator()(const char* text, const char* more, int line) {
  if (!engine_ || !text || !more) return;
  std::size_t textLength = std::strlen(text);
  // The sum is checked so that a join is never cut. For example, 300 + 100 = 400 exceeds 399, so
  // the line is dropped.
  if (textLength > kJoinedTextsMax || textLength + std::strlen(more) > kJoinedTextsMax) return;
  char composed[kComposedSize];
  CopyText(composed, text, kJoinedTextsMax);
  AppendText(composed, more, kJoinedTextsMax);
  WriteLine(engine_, composed, line);
}
