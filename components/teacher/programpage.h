#pragma once

#include "partprogram.h"

#include <QWidget>

class ElidingLabel;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Program mode: the source of a part program to read and change; Save writes it and compiles
// the program, Revert goes back to what is on disk.
class ProgramPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProgramPage(QWidget *parent = nullptr);

    // Opens the part of the information file. False (after a message) when it cannot be read;
    // the page is then empty.
    bool open(const QString &sInfoFile);
    void closePart();
    bool isOpen() const { return !m_part.name().isEmpty(); }
    bool isDirty() const { return m_dirty; }
    QString partName() const { return m_part.name(); }
    QString infoFile() const { return m_part.infoFile(); }
    QString text() const;
    // Writes the source (and the program when it compiles). False when it was not written.
    bool save();
    void revert();

signals:
    void dirtyChanged(bool bDirty);
    void message(const QString &sText, bool bProblem);

private:
    void textChanged();
    void setDirty(bool bDirty);
    void updateButtons();

    PartProgram m_part;
    QString m_savedText;
    bool m_dirty = false;
    bool m_loading = false;
    QLabel *lblPart = nullptr;
    ElidingLabel *lblFolder = nullptr;
    QPlainTextEdit *txtProgram = nullptr;
    QLabel *lblProblems = nullptr;
    QPushButton *cmdSaveProgram = nullptr;
    QPushButton *cmdRevert = nullptr;
};
