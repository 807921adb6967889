#pragma once
// One running copy per program and user: a lock file named after the program
// in the user's runtime folder. The lock goes away with the process, also
// when it crashes.
#include <QString>

#include <memory>

class QLockFile;

class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();
    // True when this process now holds the program's lock. `folder` defaults
    // to QStandardPaths::RuntimeLocation.
    bool acquire(const QString &programName, const QString &folder = QString());

private:
    std::unique_ptr<QLockFile> m_lock;
};
