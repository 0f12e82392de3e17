// The engine's SQL: exactly "DELETE FROM <table> WHERE <filter>", the table named by its file name or
// stem (quoted or not) in the alias folder, the condition in the filter syntax.
#include <QFileInfo>
#include <QRegularExpression>

#include "store/EngineError.h"
#include "store/FileNames.h"
#include "store/FilterParser.h"
#include "store/Session.h"
#include "store/Table.h"
#include "store/sqlite/TableStorage.h"

namespace orv::store {

Query::Query(Session* session, const QString& alias) : m_session(session), m_alias(alias)
{
    if (m_session)
        m_session->attach(this);
}

Query::~Query()
{
    if (m_session)
        m_session->detach(this);
}

void Query::setSQL(const QString& sql) { m_sql = sql; }
QString Query::sql() const { return m_sql; }
int Query::rowsAffected() const { return m_rows; }
void Query::Close() {}

void Query::ExecSQL()
{
    m_rows = 0;
    static const QRegularExpression re(
        QStringLiteral("^\\s*DELETE\\s+FROM\\s+(\"[^\"]+\"|'[^']+'|[^\\s\"';]+)\\s+WHERE\\s+(.*?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(m_sql);
    if (!m.hasMatch())
        throw SyntaxError(QStringLiteral("unsupported SQL statement \"%1\": only DELETE FROM <table> WHERE <condition> is understood")
                              .arg(m_sql));
    QString name = m.captured(1);
    if (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('\'')))
        name = name.mid(1, name.size() - 2);
    if (!m_session)
        throw EngineError(QStringLiteral("query has no session"));
    const QString dir = includeTrailingSlash(m_session->aliasPath(m_alias));
    QString path = resolveFileNoCase(dir, name);
    if (!QFileInfo::exists(path) && !name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        path = resolveFileNoCase(dir, name + QStringLiteral(".DB"));
    if (!QFileInfo::exists(path))
        throw TableNotFoundError(QStringLiteral("table file not found: %1 (named in \"%2\")").arg(path, m_sql));

    std::shared_ptr<TableStorage> st = TableStorage::openFile(path, false);
    const QString where = m.captured(2);
    const CompiledFilter filter = compileFilter(where, st->fields(), QString(), int(m.capturedStart(2)), m_sql);
    if (filter.isEmpty())
        throw SyntaxError(QStringLiteral("SQL statement \"%1\": condition expected after WHERE").arg(m_sql));
    TableStorage::WriteTransaction tx(*st, true);
    sql::Stmt del(st->db(), QStringLiteral("DELETE FROM orv_data WHERE ") + filter.where, path);
    for (int i = 0; i < filter.binds.size(); ++i)
        del.bind(i + 1, filter.binds[i]);
    del.step();
    del.finalize();
    const int rows = sqlite3_changes(st->db());
    tx.commit();
    m_rows = rows;
}

}  // namespace orv::store
