// The help window as the operator meets it on one screen size (the build makes one test per
// size): it fits the screen, its rows take a finger, long captions end in "...", and a screen
// reader finds a named window with named controls.

#include "helpids.h"
#include "helpviewer.h"
#include "modhelp.h"
#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "testfiles.h"
#include "testscreen.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString LongCaption = QStringLiteral("Contents of this help file, chapter by chapter");

} // namespace

class tst_HelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fitsTheScreen();
    void rowsTakeAFinger();
    void longCaptionsElide();
    void accessibleWindowAndControls();

private:
    HelpViewer *shownViewer();

    QTemporaryDir m_dir;
};

void tst_HelpWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    RegStore::resetInstance(m_dir.filePath(QStringLiteral("store.db")));
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Ortavo\\Settings"));
    reg.SetString(QStringLiteral("InstallDirectory"), m_dir.path());

    // The installation's strings, with one caption far too long for its button.
    QFile strings(QFINDTESTDATA("../../resources/strings/ENU42000.str"));
    QVERIFY(strings.open(QIODevice::ReadOnly));
    QByteArray text = strings.readAll();
    const QByteArray original = "\n42604\tContents\n";
    QVERIFY(text.contains(original));
    text.replace(original, "\n42604\t" + LongCaption.toUtf8() + '\n');
    QVERIFY(writeStringFile(m_dir.path(), QStringLiteral("ENU42000.str"), text));
    useEnglishStrings(m_dir.path());
    QCOMPARE(modStringRes::GetResourceString(HelpStrings::Contents), LongCaption);

    QVERIFY(QFile::copy(QFINDTESTDATA("../../resources/help/ENUTq.chm"),
                        m_dir.filePath(QStringLiteral("ENUTq.chm"))));
    modHelp::SetProgramFolder(m_dir.path());
    qint32 language = 1033;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
}

void tst_HelpWindow::cleanupTestCase()
{
    modHelp::CloseHelp();
    RegStore::resetInstance();
}

HelpViewer *tst_HelpWindow::shownViewer()
{
    if (modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW) != 1)
        return nullptr;
    HelpViewer *viewer = HelpViewer::existingInstance();
    if (!viewer || !QTest::qWaitForWindowActive(viewer))
        return nullptr;
    return viewer;
}

void tst_HelpWindow::fitsTheScreen()
{
    HelpViewer *viewer = shownViewer();
    QVERIFY(viewer);
    const QRect screen = viewer->screen()->availableGeometry();
    QVERIFY2(screen.contains(viewer->frameGeometry()),
             qPrintable(QStringLiteral("window %1,%2 %3x%4 on screen %5x%6")
                                .arg(viewer->frameGeometry().x())
                                .arg(viewer->frameGeometry().y())
                                .arg(viewer->frameGeometry().width())
                                .arg(viewer->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
    // Large screens give it room beyond the smallest size, and keep the caller in view.
    if (screen.width() >= 1280) {
        QVERIFY(viewer->width() > 1024);
        QVERIFY(viewer->width() < screen.width());
    }
    // Nothing of the window is cut off at its edges.
    const QRect inside = viewer->rect();
    for (QToolButton *button : viewer->findChildren<QToolButton *>()) {
        if (!button->isVisibleTo(viewer))
            continue;
        const QRect area(button->mapTo(viewer, QPoint(0, 0)), button->size());
        QVERIFY2(inside.contains(area), qPrintable(button->objectName()));
        // The usual one-word captions stay whole even on the smallest screen.
        if (button->objectName() != QLatin1String("cmdContents"))
            QVERIFY2(!button->text().endsWith(QChar(0x2026)), qPrintable(button->text()));
    }
}

void tst_HelpWindow::rowsTakeAFinger()
{
    HelpViewer *viewer = shownViewer();
    QVERIFY(viewer);
    // As tall as the dialogs' command buttons on this screen, and never below 44 pixels.
    const int minimum = std::max(44, qRound(36.0 * viewer->screen()->geometry().width() / 640.0));

    auto *tree = viewer->findChild<QTreeWidget *>(QStringLiteral("tvContents"));
    QVERIFY(tree);
    QVERIFY(tree->topLevelItemCount() > 0);
    QTreeWidgetItem *book = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !book; ++i) {
        if (tree->topLevelItem(i)->childCount() > 0)
            book = tree->topLevelItem(i);
    }
    QVERIFY(book);
    tree->scrollToItem(book->child(0));
    QVERIFY(tree->visualItemRect(book).height() >= minimum);
    QVERIFY(tree->visualItemRect(book->child(0)).height() >= minimum);

    viewer->showSearch();
    QVERIFY(viewer->search(QStringLiteral("machine")) > 0);
    auto *results = viewer->findChild<QListWidget *>(QStringLiteral("lstResults"));
    QVERIFY(results);
    QTRY_VERIFY(results->isVisible());
    QVERIFY(results->visualItemRect(results->item(0)).height() >= minimum);
    viewer->showContents();
}

void tst_HelpWindow::longCaptionsElide()
{
    HelpViewer *viewer = shownViewer();
    QVERIFY(viewer);
    auto *button = viewer->findChild<QToolButton *>(QStringLiteral("cmdContents"));
    QVERIFY(button);
    // The caption would make the toolbar wider than a small screen.
    const QFontMetrics metrics(button->font());
    if (metrics.horizontalAdvance(LongCaption) + 16 > button->width()) {
        QVERIFY2(button->text().endsWith(QChar(0x2026)), qPrintable(button->text()));
        QVERIFY(metrics.horizontalAdvance(button->text()) <= button->width());
    }
    QCOMPARE(button->toolTip(), LongCaption);
    QCOMPARE(button->accessibleName(), LongCaption);

    // Rows end in "..." too, with the whole title in their tool tip.
    auto *tree = viewer->findChild<QTreeWidget *>(QStringLiteral("tvContents"));
    QCOMPARE(tree->textElideMode(), Qt::ElideRight);
    QTreeWidgetItem *first = tree->topLevelItem(0);
    QCOMPARE(first->toolTip(0), first->text(0));
}

void tst_HelpWindow::accessibleWindowAndControls()
{
    HelpViewer *viewer = shownViewer();
    QVERIFY(viewer);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(viewer);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QVERIFY(!viewer->windowTitle().isEmpty());
    QCOMPARE(window->text(QAccessible::Name), viewer->windowTitle());

    // Every control of ours, shown or on the hidden search page.
    const QList<QWidget *> controls = viewer->findChildren<QWidget *>();
    int named = 0;
    for (QWidget *control : controls) {
        if (control->objectName().isEmpty() || control->objectName().startsWith(u'q'))
            continue;
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(control);
        QVERIFY(item);
        QVERIFY2(!item->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
        ++named;
    }
    QVERIFY(named >= 12);
}

ZELK_TEST_MAIN_ON_SCREEN(tst_HelpWindow, ZELK_SCREEN_WIDTH, ZELK_SCREEN_HEIGHT)

#include "tst_helpwindow.moc"
