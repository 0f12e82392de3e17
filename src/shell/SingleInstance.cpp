#include "shell/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace orv {

SingleInstance::SingleInstance(const QString& name, const QString& dir)
{
    QString folder = dir;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_path = QDir(folder).filePath(name + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0);  // stale only when its process is gone, however old
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire() { return m_lock->isLocked() || m_lock->tryLock(0); }

void SingleInstance::release() { m_lock->unlock(); }

}  // namespace orv
