// Writes a saved report file (".qrp") as the on-board report engine saves it: a 128-byte header
// (format 3, engine version 50, page count, creation time, no compression), then one record per
// page chained forward: page number (from 1), absolute offset of the next record, the page's EMF
// metafile, absolute offset of the record's own start. The last 4 bytes of the file therefore
// point at the last page record.
#pragma once
#include <QByteArray>
#include <QList>

#include "store/DateTime.h"

namespace orv::sim {

constexpr int kQrpHeaderSize = 128;
constexpr uint16_t kQrpFormatVersion = 3;
constexpr uint16_t kQrpEngineVersion = 50;

// Throws OrvError when there is no page, when a page is not a metafile whose header gives its own
// length, or when the file would not fit the 32-bit offsets.
QByteArray writeQrp(const QList<QByteArray>& emfPages, TDateTime created);

}  // namespace orv::sim
