#pragma once

#include <QObject>

// Owns the part programs' project folders: judges part names, opens a part folder as the
// current project and deletes it.
class PartProjectManager : public QObject
{
    Q_OBJECT

public:
    explicit PartProjectManager(QObject *parent = nullptr);

    Q_INVOKABLE bool ValidatePartName(const QString &sName) const;
    Q_INVOKABLE void OpenProject(const QString &sFolder);
    Q_INVOKABLE void DeleteProject(qint32 lWindow);

    QString currentProject() const { return m_current; }

private:
    QString m_current;
};
