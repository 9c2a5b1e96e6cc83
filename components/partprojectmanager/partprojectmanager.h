#pragma once

#include <QObject>

// Owns the part programs' project folders: judges part names, opens a part folder as the
// current project, deletes it and prints it.
class PartProjectManager : public QObject
{
    Q_OBJECT
    // Why the last name given to ValidatePartName was refused; "" when it was accepted.
    Q_PROPERTY(QString RefusalReason READ refusalReason)

public:
    explicit PartProjectManager(QObject *parent = nullptr);

    Q_INVOKABLE bool ValidatePartName(const QString &sName);
    Q_INVOKABLE void OpenProject(const QString &sFolder);
    Q_INVOKABLE void DeleteProject(qint32 lWindow);
    // Prints the part's information and its project and source listings. bDefaultPrinter
    // prints on the system's default printer without asking; otherwise the print dialog asks.
    Q_INVOKABLE void
    PrintTamProject(const QString &sFolder, const QString &sName, bool bDefaultPrinter);

    QString refusalReason() const { return m_refusal; }
    QString currentProject() const { return m_current; }

private:
    QString m_current;
    QString m_refusal;
};
