#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>

// Answers the modal windows that a call opens, one step each in the order they appear, as an
// operator would once each is shown and active. A window no step is left for is rejected and
// counted as unexpected, so a failing call cannot hang the test. Only one script may be alive at
// a time: end one (leave its scope) before the next call that opens windows.
class DialogScript
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit DialogScript(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }

    // Windows shown, and those no step was left for.
    int shown() const { return m_shown; }
    int unexpected() const { return m_unexpected; }
    bool done() const { return m_steps.isEmpty(); }
    QStringList titles() const { return m_titles; }
    QStringList texts() const { return m_texts; }

    // Steps for the usual windows.
    static Step chooseFile(const QString &path)
    {
        return [path](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY2(dialog, qPrintable(w->objectName()));
            // As an operator does: the whole path typed into the name box. (Changing the folder
            // first would race with the dialog's loading of the folder.)
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        };
    }
    static Step printToPdf(const QString &path)
    {
        return [path](QWidget *w) {
            auto *printers = w->findChild<QComboBox *>(QStringLiteral("printers"));
            QVERIFY(printers);
            const int pdf = printers->count() - 1; // "Print to File (PDF)" comes last
            printers->setCurrentIndex(pdf);
            auto *file = w->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(file);
            file->setText(path);
            qobject_cast<QDialog *>(w)->accept();
        };
    }
    static Step press(QMessageBox::StandardButton which)
    {
        return [which](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY2(box, qPrintable(w->metaObject()->className()));
            box->button(which)->click();
        };
    }
    static Step reject()
    {
        return [](QWidget *w) {
            qobject_cast<QDialog *>(w)->reject();
        };
    }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (w == m_current) {
            // A step that did not close its window: give up on it rather than hang.
            if (m_since.elapsed() > 10000) {
                ++m_unexpected;
                qobject_cast<QDialog *>(w) ? qobject_cast<QDialog *>(w)->reject()
                                           : void(w->close());
            }
            return;
        }
        if (!QTest::qWaitForWindowActive(w))
            return;
        m_current = w;
        m_since.start();
        ++m_shown;
        m_titles << w->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(w))
            m_texts << box->text() + u'\n' + box->detailedText();
        else
            m_texts << QString();
        if (m_steps.isEmpty()) {
            ++m_unexpected;
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            return;
        }
        m_steps.takeFirst()(w);
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_current;
    QElapsedTimer m_since;
    int m_shown = 0;
    int m_unexpected = 0;
    QStringList m_titles;
    QStringList m_texts;
};

// The text of a PDF file, pages separated by form feeds (pdftotext of poppler-utils), with
// typographic ligatures ("ﬁ") given back as letters.
inline QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput())
            .normalized(QString::NormalizationForm_KC);
}
