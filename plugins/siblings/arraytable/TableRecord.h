#pragma once

// The table's part of the array table channel's record, after the base
// record:
//   "ATNM"  the table's name with its terminating zero (absent: no name)
//   "ATCO"  the column count, 32-bit signed
//   "ATCL"  one block per column: kind GUID (16 bytes), channel type GUID
//           (16), row count (32-bit signed), name length n (32-bit signed),
//           n name bytes, then per row one byte 1 for a cell or 0 for an
//           empty slot, and for a cell its size (32-bit unsigned) and data.
//           A channel cell's data is the index number of its channel in the
//           owner's group (32-bit signed, -1 for none).
// Integers are little-endian; GUIDs are stored in their 16-byte layout.

class EngineInterface;
class TvkFileLoader;
class TvkFileSaver;

namespace array_table {

class Table;

void SaveTable(TvkFileSaver& saver, Table& table);

// Reads the table's tags into `into`, replacing what it held. Absent tags
// leave an empty table without a name. A record that runs past its data or
// breaks the table's limits is refused with a message: false, `into` as it
// was.
bool LoadTable(TvkFileLoader& loader, EngineInterface* engine, Table& into);

}  // namespace array_table
