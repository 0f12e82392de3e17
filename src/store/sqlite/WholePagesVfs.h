// A SQLite file system that shows a database file only up to its last whole page. SQLite reads the
// part of a page that a cut file lacks as zeros and hands out the cells it finds there as records
// (empty ones, or ones whose values are half zeros); through this file system such a page lies past
// the file's end, and reading it fails as damage. The utility reads damaged tables through it.
#pragma once

namespace orv::store::sql {

// The name to pass to sqlite3_open_v2 (registered on first use, never the default).
const char* wholePagesVfs();

}  // namespace orv::store::sql
