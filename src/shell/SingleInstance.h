// The single-instance guard: a lock file named after the program in the user's runtime folder
// (the temporary folder when there is none). A lock left by a process that no longer runs is
// taken over.
#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace orv {

inline const QString kSingleInstanceName = QStringLiteral("Orvalis - Office Version");

class SingleInstance {
public:
    explicit SingleInstance(const QString& name = kSingleInstanceName, const QString& dir = QString());
    ~SingleInstance();
    // True when this process now holds the lock; false when another running process holds it.
    bool tryAcquire();
    void release();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace orv
