// File dialog filters are written as "Name|mask|Name|mask" ("Reports|*.QR2",
// "Adobe PDF (.pdf)|*.pdf"); Qt wants "Name (mask);;Name (mask)".
#pragma once
#include <QString>

namespace orv {

// Converts the "|" notation into Qt's; a text without "|" is taken as Qt notation already.
// Several masks of one entry ("*.db;*.px") become blank-separated; a trailing "(...)" of the
// name is replaced by the masks, so the dialog shows each mask once.
QString toQtFileFilter(const QString& filter);

}  // namespace orv
