#pragma once

#include <QObject>

// The folder object of the part project manager's family: prints the list of the part
// programs that lie directly in a folder.
class ProgramFolder : public QObject
{
    Q_OBJECT

public:
    explicit ProgramFolder(QObject *parent = nullptr);

    Q_INVOKABLE void PrintListOfPpg(const QString &sHeading, const QString &sFolder);
};
