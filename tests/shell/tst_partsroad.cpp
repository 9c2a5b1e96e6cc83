/*
 * Drives the part programs menu of a started shell with synthetic touches and checks the effect on
 * a repository built in a temporary folder. init writes three parts, points the stored repository
 * and quick-teach settings at them, starts the shell and registers a STARTTEACHER handler that
 * only returns true; cleanup ends the shell before the folder and fixture are released.
 * openFromSidebar opens the menu, taps one entry and passes the part selection to a test's
 * callback once that selection is idle. tap and tapRow turn widgets and rows into touch presses.
 * After the dialog closes, the tests check the fixture's recorded message boxes and the files left
 * on disk.
 */
#include "dialogscript.h"
#include "drawnbutton.h"
#include "formmain.h"
#include "formselectpart.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modstartup.h"
#include "regentry.h"
#include "shellfixture.h"
#include "storekeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <memory>

// The part programs menu as the operator works it on the running shell: maintenance with the
// real part project manager (delete with its questions, print to a PDF file, the repository
// again after the drive choice) and the import cancelled in the component's own dialog.
class tst_PartsRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void maintenanceByTouch();
    void printToPdf();
    void importCancelledShowsNothing();

private:
    // Touches the sidebar entry k of the part programs menu and works the part selection once
    // its first walk is over; waits until the command has ended.
    void openFromSidebar(int k, const std::function<void(FormSelectPart *)> &work);
    // Presses and releases one touch point at the widget's centre, mapped into its window's
    // coordinates because the touch event is sent to the window.
    void tap(QWidget *target);
    void tapRow(QAbstractItemView *view, const QModelIndex &index);

    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    // Created only while null, so the same device serves every test in the run.
    QPointingDevice *m_touch = nullptr;
};

namespace {

// Errors opening either file are not reported, so a bad folder only shows up later as a missing
// row.
void makePart(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    QFile ini(folder + QLatin1String("/partinfo.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Part]\nName=" + name.toUtf8() + "\nDescription=Road test\n");
    QFile source(folder + u'/' + name + QLatin1String(".pgm"));
    if (source.open(QIODevice::WriteOnly))
        source.write("PART \"" + name.toUtf8() + "\"\nALIGN\n");
}

void setValue(const QString &key, const QString &name, const QString &value)
{
    RegEntry reg;
    reg.CreateKey(key);
    reg.SetString(name, value);
}

// Gives an invalid index unless exactly one item anywhere in the tree has this exact text, so a
// missing or doubled name fails tapRow's validity check instead of tapping the wrong row.
QModelIndex indexOf(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found
            = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? tree->indexFromItem(found.first()) : QModelIndex();
}

// Same rule for a flat list: only a single exact match gives a valid index.
QModelIndex indexOf(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    return found.size() == 1 ? list->indexFromItem(found.first()) : QModelIndex();
}

} // namespace

void tst_PartsRoad::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = m_dir->filePath(QStringLiteral("Parts"));
    // QuickTeach sits at the root, Housing and Cover under Pumps; Housing also gets a Reports
    // subfolder so the delete test can show that the whole folder goes.
    makePart(m_root + "/QuickTeach", "QuickTeach");
    makePart(m_root + "/Pumps/Housing", "Housing");
    QDir().mkpath(m_root + "/Pumps/Housing/Reports");
    makePart(m_root + "/Pumps/Cover", "Cover");
    // The repository root is stored under both the settings and the common key, so the shell finds
    // the temporary folder whichever key it reads.
    for (const QString &key : {StoreKeys::settings, StoreKeys::common})
        setValue(key, QStringLiteral("RepositoryRoot"), m_root);
    setValue(StoreKeys::settings, QStringLiteral("QuickTeach"), m_root + "/QuickTeach");
    if (!m_touch)
        m_touch = QTest::createTouchDevice();
    QVERIFY(modStartup::StartShell());
    QVERIFY(QTest::qWaitForWindowActive(gFormMain));
    gFormMain->SetCommand(QStringLiteral("STARTTEACHER"), [](const QString &) { return true; });
}

void tst_PartsRoad::cleanup()
{
    // Ends the shell before the temporary folder and fixture are released, the reverse of init's
    // order.
    modStartup::EndShell();
    m_dir.reset();
    m_fixture.reset();
}

void tst_PartsRoad::tap(QWidget *target)
{
    QWidget *window = target->window();
    const QPoint at = target->mapTo(window, target->rect().center());
    QTest::touchEvent(window, m_touch).press(0, at, window);
    QTest::touchEvent(window, m_touch).release(0, at, window);
}

void tst_PartsRoad::tapRow(QAbstractItemView *view, const QModelIndex &index)
{
    QVERIFY(index.isValid());
    // Scrolling first keeps the row's visual rectangle inside the viewport; the point is mapped
    // from the viewport because visualRect is given in viewport coordinates.
    view->scrollTo(index);
    const QPoint at = view->viewport()->mapTo(view->window(), view->visualRect(index).center());
    QTest::touchEvent(view->window(), m_touch).press(0, at, view->window());
    QTest::touchEvent(view->window(), m_touch).release(0, at, view->window());
}

void tst_PartsRoad::openFromSidebar(int k, const std::function<void(FormSelectPart *)> &work)
{
    // The sidebar entries appear only after this touch, which is why the next check is retried.
    auto *menuButton = gFormMain->findChild<DrawnButton *>(QStringLiteral("picButtons3"));
    QVERIFY(menuButton);
    tap(menuButton);
    auto *entry = gFormMain->findChild<DrawnButton *>(QStringLiteral("picSidebar%1").arg(k));
    QTRY_VERIFY(entry && entry->isVisible());
    // Found only once the first walk is over: a check made inside the walk's event pump could
    // not wait for it to end.
    const auto ready = []() -> FormSelectPart * {
        // Only a part selection that is not busy and whose tvMain has exactly one top-level item
        // counts as ready.
        auto *form = qobject_cast<FormSelectPart *>(QApplication::activeModalWidget());
        if (!form || form->isBusy())
            return nullptr;
        auto *tree = form->findChild<QTreeWidget *>(QStringLiteral("tvMain"));
        return tree->topLevelItemCount() == 1 ? form : nullptr;
    };
    // The trigger taps the entry and then waits up to 20 seconds for the main window's command
    // queue to be empty and idle, so this method returns only after the command has ended.
    ModalTest::operate(ready, work, [&] {
        tap(entry);
        QTRY_VERIFY_WITH_TIMEOUT(gFormMain->queue().pending() == 0 && !gFormMain->queue().busy(),
                                 20000);
    });
}

void tst_PartsRoad::maintenanceByTouch()
{
    // Every question box is answered Yes, so both delete questions go through; the fixture records
    // each box for the count at the end.
    m_fixture->answer = modMessageBox::Yes;
    openFromSidebar(0, [this](FormSelectPart *form) {
        auto *tree = form->findChild<QTreeWidget *>(QStringLiteral("tvMain"));
        auto *list = form->findChild<QListWidget *>(QStringLiteral("lvParts"));
        const auto button = [form](const char *name) {
            return form->findChild<QAbstractButton *>(QLatin1String(name));
        };
        QCOMPARE(form->windowTitle(), ShellFixture::text(42203));
        QVERIFY(button("cmdOK")->isHidden());
        QVERIFY(button("cmdFolder")->isHidden());
        // The quick-teach part: printable, never deletable.
        tapRow(list, indexOf(list, QStringLiteral("QuickTeach")));
        QVERIFY(button("cmdPrint")->isEnabled());
        QVERIFY(!button("cmdDelete")->isEnabled());
        // Housing and its Reports folder go after both questions.
        tapRow(tree, indexOf(tree, QStringLiteral("Pumps")));
        QTRY_VERIFY(!form->isBusy());
        tapRow(list, indexOf(list, QStringLiteral("Housing")));
        QVERIFY(button("cmdDelete")->isEnabled());
        tap(button("cmdDelete"));
        // Retried because the delete and the list refresh finish after the tap returns; Cover is
        // then the only part left under Pumps.
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Cover"));
        // The drive dialog's repository choice gives the repository again.
        ModalTest::operate(
                [] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); },
                [this](QDialog *drive) {
                    QCOMPARE(drive->objectName(), QStringLiteral("FormSelectDrive"));
                    tap(drive->findChild<QAbstractButton *>(QStringLiteral("cmdOK")));
                },
                [&] { tap(button("cmdSelectDrive")); });
        QTRY_VERIFY(!form->isBusy());
        QCOMPARE(tree->topLevelItem(0)->text(0), ShellFixture::text(40097));
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QVERIFY(button("cmdList")->isEnabled());
        tap(button("cmdCancel"));
    });
    // Housing's folder is gone along with its Reports subfolder, while Cover and the quick-teach
    // part stay on disk.
    QVERIFY(!QFileInfo::exists(m_root + "/Pumps/Housing"));
    QVERIFY(QFileInfo::exists(m_root + "/Pumps/Cover/partinfo.ini"));
    QVERIFY(QFileInfo::exists(m_root + "/QuickTeach/partinfo.ini"));
    // The two questions, nothing else.
    QCOMPARE(m_fixture->boxes.size(), 2);
    // The second box is the question that names the part, formatted from resource 40128 with
    // Housing.
    QCOMPARE(m_fixture->boxes[1].text,
             modStringRes::FormatResourceString(40128, {QStringLiteral("Housing")}));
}

void tst_PartsRoad::printToPdf()
{
    m_fixture->answer = modMessageBox::Yes;
    const QString pdf = m_dir->filePath(QStringLiteral("Cover.pdf"));
    openFromSidebar(0, [&](FormSelectPart *form) {
        auto *tree = form->findChild<QTreeWidget *>(QStringLiteral("tvMain"));
        auto *list = form->findChild<QListWidget *>(QStringLiteral("lvParts"));
        tapRow(tree, indexOf(tree, QStringLiteral("Pumps")));
        QTRY_VERIFY(!form->isBusy());
        tapRow(list, indexOf(list, QStringLiteral("Cover")));
        // By mouse: the click lands at once, before the script looks for the print dialog (a
        // touch arrives later and the script would take the part selection for it).
        DialogScript script({DialogScript::printToPdf(pdf)});
        QTest::mouseClick(form->findChild<QAbstractButton *>(QStringLiteral("cmdPrint")),
                          Qt::LeftButton);
        // done means every scripted step ran; unexpected counts the dialogs the script met without
        // a step for them.
        QVERIFY(script.done());
        QCOMPARE(script.unexpected(), 0);
        tap(form->findChild<QAbstractButton *>(QStringLiteral("cmdCancel")));
    });
    // Retried because the file may be written after the dialogs close.
    QTRY_VERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(m_fixture->boxes.size(), 1); // the question only
    const QString text = pdfText(pdf);
    // When pdfText gives no text, only the file size check stands.
    if (!text.isEmpty())
        QVERIFY2(text.contains(QLatin1String("Cover")), qPrintable(text.left(300)));
}

void tst_PartsRoad::importCancelledShowsNothing()
{
    // The menu is worked by hand rather than through openFromSidebar, because a cancelled import
    // never shows the part selection that openFromSidebar's readiness check waits for.
    auto *menuButton = gFormMain->findChild<DrawnButton *>(QStringLiteral("picButtons3"));
    tap(menuButton);
    auto *entry = gFormMain->findChild<DrawnButton *>(QStringLiteral("picSidebar1"));
    QTRY_VERIFY(entry && entry->isVisible());
    DialogScript script({DialogScript::reject()});
    tap(entry);
    QTRY_VERIFY(script.done());
    QTRY_VERIFY(gFormMain->queue().pending() == 0 && !gFormMain->queue().busy());
    QCOMPARE(script.unexpected(), 0);
    QVERIFY(m_fixture->boxes.isEmpty());
    // Only QuickTeach and Pumps from init remain in the root, hidden entries included, so the
    // cancelled import added nothing.
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
             2);
}

QTEST_MAIN(tst_PartsRoad)
#include "tst_partsroad.moc"
