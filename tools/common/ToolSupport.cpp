/*
 * Turns GUID texts and channel type names into GUIDs and keeps an engine running for a tool's
 * lifetime; ResolveChannelType tries ParseGuid first and only then asks the running engine.
 */
#include "ToolSupport.h"


#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/EngineControl.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/BoundedText.h>

namespace toolsupport {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<GUID> ParseGuid(const std::string& text) {
  std::string body = text;
  // Braces are stripped only when both are present and the text is exactly 38 characters; any
  // other shape must already be 36.
  if (body.size() == 38 && body.front() == '{' && body.back() == '}') body = body.substr(1, 36);
  if (body.size() != 36) return std::nullopt;
  unsigned char bytes[16];
  int count = 0;
  // Every group has an even number of digits, so a pair never spans a dash.
  for (std::size_t i = 0; i < body.size();) {
    // The dashes must sit at these fixed positions, so i only ever lands on the first digit of a
    // pair, and i + 1 stays inside the 36 characters.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (body[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int high = HexDigit(body[i]), low = HexDigit(body[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[count++] = static_cast<unsigned char>(high * 16 + low);
    i += 2;
  }
  if (count != 16) return std::nullopt;
  // The text reads the three integers most significant byte first.
  GUID guid{};
  // For example, bytes 0x12, 0x34, 0x56, 0x78 give Data1 0x12345678; the eight bytes of Data4 are
  // copied in text order.
  guid.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  guid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
  return guid;
}

std::optional<GUID> ResolveChannelType(EngineInterface* engine, const std::string& type) {
  // A text that parses as a GUID is taken as one, even if a type of that name also exists.
  if (auto guid = ParseGuid(type)) return guid;
  ChannelList* list = engine->engineInterfaceExt->GetChannelList();
  // Without a channel list nothing matches, and the result is nothing.
  const int count = list ? list->GetItemCount() : 0;
  for (int i = 0; i < count; ++i) {
    ChannelListItem* item = list->GetItem(i);
    if (item && TextEqualsIgnoreCase(type.c_str(), item->type.name)) return item->type.guid;
  }
  return std::nullopt;
}

ToolEngine::ToolEngine(const std::string& installDir, const char* settingsKey) : control_(GetEngineControlInstance()) {
  control_->SetInstallDir(installDir.c_str());
  control_->SetVarnelRegKey(settingsKey);
  char className[] = "Varnel Tool";
  // When the engine does not start, engine_ stays null and Get() reports that.
  if (control_->InitEngine(nullptr, className, nullptr)) engine_ = control_->GetEngineInterface();
}

// Only the control object is deleted, whether or not the engine started; the engine interface is
// never deleted on its own.
ToolEngine::~ToolEngine() { delete control_; }

}  // namespace toolsupport
