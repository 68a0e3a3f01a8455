/*
 * Formats GUIDs as the 36-character upper-case text and creates random version-4 GUIDs from
 * platform random bytes.
 */
#include "Guid.h"

#include <cstdio>

#include "platform/Platform.h"

void GuidToText(const GUID& guid, char out[37]) {
  std::snprintf(out, 37, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(guid.Data1), static_cast<unsigned>(guid.Data2),
                static_cast<unsigned>(guid.Data3), static_cast<unsigned>(guid.Data4[0]),
                static_cast<unsigned>(guid.Data4[1]), static_cast<unsigned>(guid.Data4[2]),
                static_cast<unsigned>(guid.Data4[3]), static_cast<unsigned>(guid.Data4[4]),
                static_cast<unsigned>(guid.Data4[5]), static_cast<unsigned>(guid.Data4[6]),
                static_cast<unsigned>(guid.Data4[7]));
}

std::string GuidText(const GUID& guid) {
  char text[37];
  GuidToText(guid, text);
  return text;
}

GUID CreateGuid() {
  GUID guid;
  platform::FillRandomBytes(&guid, sizeof guid);
  // Keeps the low 12 bits and sets the top nibble to 4: 0xABCD becomes 0x4BCD.
  guid.Data3 = static_cast<std::uint16_t>((guid.Data3 & 0x0FFF) | 0x4000);  // version 4
  // Sets the top two bits to binary 10: 0xFF becomes 0xBF.
  guid.Data4[0] = static_cast<std::uint8_t>((guid.Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return guid;
}
