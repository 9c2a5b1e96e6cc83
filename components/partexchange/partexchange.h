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
    static constexpr char ClassId[] = "{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E12}";

    explicit PartExchange(QObject *parent = nullptr);

    Q_INVOKABLE void Import(qint32 lLanguage, const QString &sRepositoryRoot);
    Q_INVOKABLE void Export(qint32 lLanguage);

    QString lastReport() const { return m_report; }

private:
    QString m_report;
};
