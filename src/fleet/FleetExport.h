// The fleet overview written out: CSV (the columns of the window), HTML and PDF (a table with the
// ratings in their colours and the vessels whose data stopped coming in red), and an Excel sheet.
#pragma once
#include <QList>
#include <QString>

#include "fleet/FleetOverview.h"

namespace orv::fleet {

QString fleetCsv(const QList<FleetRow>& rows, int year);
QString fleetHtml(const QList<FleetRow>& rows, int year);
// Writes by the file's suffix: .csv, .html, .pdf (needs a QGuiApplication) or .xlsx. Throws OrvError
// for another suffix or a file that cannot be written.
void writeFleetOverview(const QList<FleetRow>& rows, int year, const QString& path);
bool fleetExportSuffixKnown(const QString& path);

}  // namespace orv::fleet
