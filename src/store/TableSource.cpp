#include "store/TableSource.h"

#include <memory>

#include "store/paradox/Paradox.h"
#include "store/Table.h"

namespace orv::store {

TableSource paradoxTableSource(const QString& path)
{
    auto reader = std::make_shared<ParadoxReader>(path);
    const ParadoxInfo& info = reader->info();
    TableSource s;
    s.format = QStringLiteral("Paradox %1.%2").arg(info.fileVersion / 10).arg(info.fileVersion % 10);
    s.codePage = info.codePage;
    s.recordCount = info.headerRecordCount;
    s.blockSize = info.blockSize;
    s.fields = info.fields;
    for (int i = 0; i < info.keyFieldCount; ++i)
        s.key << info.fields[i].name;
    s.next = [reader](Record& rec) { return reader->next(rec); };
    return s;
}

TableSource engineTableSource(Session* session, const QString& alias, const QString& tableName)
{
    auto table = std::make_shared<Table>(session, alias, tableName);
    table->setReadOnly(true);
    table->Open();
    TableSource s;
    s.format = QStringLiteral("native");
    s.recordCount = table->RecordCount();
    s.fields = table->fields();
    s.key = table->primaryKey();
    auto started = std::make_shared<bool>(false);
    s.next = [table, started](Record& rec) {
        if (*started)
            table->Next();
        else
            table->First();
        *started = true;
        if (table->eof())
            return false;
        rec = table->currentRecord();
        return true;
    };
    return s;
}

}  // namespace orv::store
