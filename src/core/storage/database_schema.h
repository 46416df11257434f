// The one description of every table the program stores, for the user's
// database and for the program's own. Creating a database, the NULL-read
// defaults of its columns and the index list all come from here.
//
// Invariants kept by the layout:
// - every table has an INTEGER PRIMARY KEY AUTOINCREMENT id, so ids are never
//   reused and id order is insertion order ("table order");
// - key columns are plain TEXT/INTEGER with BINARY collation: '=' compares byte
//   for byte, case-sensitive, no trimming, and a NULL key never matches;
// - the two large blobs (a track's samples, a platform's background) live in
//   side tables keyed by their owner's id and deleted with it, so scans and
//   small updates of the owner rows never read or rewrite them;
// - PRAGMA user_version holds the schema version and application_id the kind
//   of database, so a foreign or newer file is refused at open.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

class CAdoConnection;

enum class DatabaseKind { User, Program };

enum class ColumnKind { Integer, Float, Text, Blob };

// What a read of a NULL value yields.
enum class NullRead {
  Default,    // the column's default below
  Unchanged,  // nothing: the object keeps what it holds
  Fails,      // the row cannot be read
  Key,        // a key column: a NULL never matches
};

struct ColumnDef {
  std::string_view name;
  ColumnKind kind;
  NullRead nullRead;
  int intDefault = 0;
  float floatDefault = 0.0f;
  std::string_view textDefault = {};
  // The stored numbers that mean something, inclusive; a row holding another
  // (or NaN) is refused by the readers that check (CRowReader::OutOfRange).
  double minValue = -HUGE_VAL;
  double maxValue = HUGE_VAL;
};

struct TableDef {
  std::string_view name;
  std::string_view idColumn;
  std::span<const ColumnDef> columns;
  // Comma-separated column lists, one index each.
  std::span<const std::string_view> indexes;
  // A side table: idColumn is the owner's id (not generated) and rows go with
  // the owner's row.
  std::string_view ownerTable = {};

  const ColumnDef* FindColumn(std::string_view column) const;
};

class CDatabaseSchema {
 public:
  static constexpr int kUserVersion = 1;
  static constexpr int kProgramVersion = 1;

  static int Version(DatabaseKind kind);
  static int ApplicationId(DatabaseKind kind);
  static std::span<const TableDef> Tables(DatabaseKind kind);
  static const TableDef* FindTable(DatabaseKind kind, std::string_view table);

  // The statements that create every table and index of a kind, in order.
  static std::string CreateStatements(DatabaseKind kind);
  // Creates the schema on an empty database inside one transaction and stamps
  // user_version and application_id.
  static bool Create(CAdoConnection& connection, DatabaseKind kind);
};

}  // namespace kestrova
