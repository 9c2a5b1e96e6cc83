#pragma once

#include <QObject>

class QMessageBox;

// The part import and export component: Import unpacks the part programs of a zip or tar.gz
// archive into the repository, Export writes chosen part programs to one. Both show their own
// dialogs in the language given; cancelling any of them raises 32755.
class PartExchange : public QObject
{
    Q_OBJECT
    // What the last import or export did, as its closing message said it.
    Q_PROPERTY(QString LastReport READ lastReport)

public:
    explicit PartExchange(QObject *parent = nullptr);

    Q_INVOKABLE void Import(qint32 lLanguage, const QString &sRepositoryRoot);
    Q_INVOKABLE void Export(qint32 lLanguage);

    QString lastReport() const { return m_report; }

private:
    QString m_report;
};
