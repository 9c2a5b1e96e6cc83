#include "automation.h"
#include "componentfixture.h"
#include "dialogscript.h"
#include "shellerror.h"
#include "testscreen.h"
#include "windowframes.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <memory>

// The part program stand-ins' dialogs on the screen this test is built for: each fits the
// screen, its buttons lie wholly on it and are a finger high, and long names end in "…". With
// ZELK_SHOTS_DIR set, each dialog is also saved there as a picture.
class tst_PartWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exportChoiceFits();
    void fileDialogsFit_data();
    void fileDialogsFit();
    void printDialogFits();
    void messagesFit();

private:
    static void verifyFits(QWidget *window, bool touchButtons = true);
    static void shoot(QWidget *window, const QString &name);
    static int screenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }
    static int buttonHeight() { return int(std::lround(36.0 * screenWidth() / 640)); }
    void addLongPart();

    std::unique_ptr<ComponentFixture> m_fixture;
    std::unique_ptr<QObject> m_exchange;
    std::unique_ptr<QMainWindow> m_window;
};

void tst_PartWindows::init()
{
    m_fixture = std::make_unique<ComponentFixture>();
    WindowFrames::install(); // as in the shell, which has no window manager here
    m_exchange.reset(Automation::CreateObject(QStringLiteral("ZarizaRuvuZE.Export")));
    QVERIFY(m_exchange);
    // In the shell's place: frameless and the whole screen.
    m_window = std::make_unique<QMainWindow>(nullptr, Qt::FramelessWindowHint);
    m_window->setGeometry(QGuiApplication::primaryScreen()->geometry());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_PartWindows::cleanup()
{
    m_exchange.reset();
    m_window.reset();
    m_fixture.reset();
}

void tst_PartWindows::verifyFits(QWidget *window, bool touchButtons)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(screen.contains(window->geometry().marginsAdded(WindowFrames::frameMargins(window))),
             qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                .arg(window->objectName())
                                .arg(window->x())
                                .arg(window->y())
                                .arg(window->width())
                                .arg(window->height())));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        const QRect onWindow(button->mapTo(window, QPoint()), button->size());
        QVERIFY2(window->rect().contains(onWindow), qPrintable(button->text()));
        if (touchButtons)
            QVERIFY2(button->height() >= buttonHeight(), qPrintable(button->text()));
    }
}

void tst_PartWindows::shoot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELK_SHOTS_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->grab().save(QStringLiteral("%1/%2-%3x%4.png")
                                .arg(folder, name)
                                .arg(screen.width())
                                .arg(screen.height()));
}

void tst_PartWindows::addLongPart()
{
    const QString name = QStringLiteral("Gearbox housing GH-2210 left-hand variant with machined "
                                        "flange");
    const QString folder
            = m_fixture->path(QStringLiteral("Parts/Customers/Tamsin Automotive/") + name);
    QVERIFY(QDir().mkpath(folder));
    QFile info(folder + QLatin1String("/partinfo.ini"));
    QVERIFY(info.open(QIODevice::WriteOnly));
    info.write("[Part]\nName=" + name.toUtf8() + "\n");
}

void tst_PartWindows::exportChoiceFits()
{
    addLongPart();
    DialogScript script({[](QWidget *w) {
        verifyFits(w);
        auto *parts = w->findChild<QTreeWidget *>(QStringLiteral("lvParts"));
        QVERIFY(parts);
        // Rows a finger can hit; long names end visibly instead of scrolling sideways.
        const int finger = int(std::lround(8 / 25.4 * parts->logicalDpiY()));
        QVERIFY(parts->visualItemRect(parts->topLevelItem(0)).height() >= finger);
        QVERIFY(!parts->horizontalScrollBar()->isVisible());
        QVERIFY(parts->header()->length() <= parts->viewport()->width());
        // A touch anywhere on the row ticks it, and a second one unticks it.
        QTreeWidgetItem *item = parts->topLevelItem(1);
        const QPoint folderCell
                = parts->visualItemRect(item).center() + QPoint(parts->columnWidth(0) / 2, 0);
        QTest::mouseClick(parts->viewport(), Qt::LeftButton, {}, folderCell);
        QCOMPARE(item->checkState(0), Qt::Checked);
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("cmdExport"))->isEnabled());
        QTest::mouseClick(parts->viewport(), Qt::LeftButton, {}, folderCell);
        QCOMPARE(item->checkState(0), Qt::Unchecked);
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("cmdExport"))->isEnabled());
        QTest::mouseClick(parts->viewport(), Qt::LeftButton, {}, folderCell);
        shoot(w, QStringLiteral("export-choose"));
        DialogScript::reject()(w);
    }});
    try {
        Automation::CallByName(m_exchange.get(), "Export", {1033});
    } catch (const ShellError &) {
    }
    QVERIFY(script.done());
}

void tst_PartWindows::fileDialogsFit_data()
{
    QTest::addColumn<QString>("member");
    QTest::newRow("import") << "Import";
    QTest::newRow("export") << "Export";
}

void tst_PartWindows::fileDialogsFit()
{
    QFETCH(QString, member);
    QList<DialogScript::Step> steps;
    if (member == QLatin1String("Export")) {
        steps << [](QWidget *w) {
            w->findChild<QPushButton *>(QStringLiteral("cmdSelectAll"))->click();
            w->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
        };
    }
    steps << [member, this](QWidget *w) {
        qobject_cast<QFileDialog *>(w)->setDirectory(m_fixture->path(QStringLiteral("Parts")));
        auto *files = w->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        QVERIFY(files);
        QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) >= 3);
        verifyFits(w);
        // The tool buttons are a finger wide too.
        for (QToolButton *button : w->findChildren<QToolButton *>()) {
            if (button->isVisibleTo(w))
                QVERIFY2(button->height() >= buttonHeight() * 3 / 4,
                         qPrintable(button->objectName()));
        }
        shoot(w, member.toLower() + QLatin1String("-file"));
        DialogScript::reject()(w);
    };
    DialogScript script(steps);
    try {
        if (member == QLatin1String("Import"))
            Automation::CallByName(
                    m_exchange.get(), "Import", {1033, m_fixture->path(QStringLiteral("Parts"))});
        else
            Automation::CallByName(m_exchange.get(), "Export", {1033});
    } catch (const ShellError &) {
    }
    QVERIFY(script.done());
}

void tst_PartWindows::printDialogFits()
{
    const QScopedPointer<QObject> manager(
            Automation::CreateObject(QStringLiteral("ZelkDemo.PartProjectManager")));
    const QString pdf = m_fixture->path(QStringLiteral("bracket.pdf"));
    DialogScript script({[&](QWidget *w) {
        // Qt's own print dialog: it fits and its fonts grow, its buttons keep Qt's sizes.
        verifyFits(w, false);
        shoot(w, QStringLiteral("print"));
        DialogScript::printToPdf(pdf)(w);
    }});
    Automation::CallByName(
            manager.get(),
            "PrintTamProject",
            {m_fixture->path(QStringLiteral("Parts/Customers/Tamsin Automotive/BR7 Bracket")),
             QStringLiteral("BR7 Bracket"),
             false});
    QVERIFY(script.done());
    const QString folder = qEnvironmentVariable("ZELK_SHOTS_DIR");
    if (!folder.isEmpty())
        QFile::copy(pdf, folder + QLatin1String("/printed-part.pdf"));
}

void tst_PartWindows::messagesFit()
{
    const QString archive = m_fixture->path(QStringLiteral("parts.zip"));
    // An archive of one part that is already there: the question, then the summary.
    {
        DialogScript exportScript(
                {[](QWidget *w) {
                     auto *parts = w->findChild<QTreeWidget *>();
                     parts->topLevelItem(0)->setCheckState(0, Qt::Checked);
                     w->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
                 },
                 DialogScript::chooseFile(archive),
                 DialogScript::press(QMessageBox::Ok)});
        try {
            Automation::CallByName(m_exchange.get(), "Export", {1031});
        } catch (const ShellError &e) {
            QFAIL(e.what());
        }
        QVERIFY(exportScript.done());
    }
    DialogScript importScript({DialogScript::chooseFile(archive),
                               [](QWidget *w) {
                                   verifyFits(w);
                                   shoot(w, QStringLiteral("import-replace"));
                                   DialogScript::press(QMessageBox::Yes)(w);
                               },
                               [](QWidget *w) {
                                   verifyFits(w);
                                   shoot(w, QStringLiteral("import-summary"));
                                   DialogScript::press(QMessageBox::Ok)(w);
                               }});
    try {
        Automation::CallByName(
                m_exchange.get(), "Import", {1031, m_fixture->path(QStringLiteral("Parts"))});
    } catch (const ShellError &e) {
        QFAIL(e.what());
    }
    QVERIFY(importScript.done());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_PartWindows, SCREEN_WIDTH, SCREEN_HEIGHT)
#include "tst_partwindows.moc"
