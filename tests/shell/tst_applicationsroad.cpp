/*
 * Drives the applications menu on a started shell, once by mouse and once by touch, and checks
 * what reaches the store. Every row gets a fresh ShellFixture and shell from init, and cleanup
 * ends them, so each row begins with the demo's own entries. The add dialog comes from sidebar
 * entry 0 of menu 5 and the remove dialog from entry 1; Road::openFromSidebar returns only once
 * the command queue is done, so stored() then reads what the dialog saved.
 */
#include "drawnbutton.h"
#include "formmain.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modstartup.h"
#include "regentry.h"
#include "roadtest.h"
#include "shellfixture.h"
#include "storekeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointingDevice>
#include <QPushButton>

#include <functional>
#include <memory>

// The applications menu as the operator works it on the running shell: the sidebar opens the
// add dialog, an entry is added, and the remove dialog removes it again.
class tst_ApplicationsRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addThenRemove_data();
    void addThenRemove();

private:
    static QStringList stored();

    std::unique_ptr<ShellFixture> m_fixture;
};

void tst_ApplicationsRoad::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    // The fixture's answerer records each message box and returns this value, so the question
    // asked before adding is answered Yes.
    m_fixture->answer = modMessageBox::Yes;
    QVERIFY(Road::startShell());
}

void tst_ApplicationsRoad::cleanup()
{
    // The shell is ended while the fixture still exists; the fixture's destructor then clears the
    // answerer, the notifier and the string files.
    modStartup::EndShell();
    m_fixture.reset();
}

QStringList tst_ApplicationsRoad::stored()
{
    RegEntry reg;
    reg.OpenKey(StoreKeys::applications);
    QStringList keys;
    reg.Query(keys);
    QStringList names;
    for (const QString &key : std::as_const(keys)) {
        RegEntry entry;
        entry.OpenKey(StoreKeys::applications + u'\\' + key);
        // Each subkey of the applications key becomes "key=AppName", for example "App3=Gauge" for
        // subkey App3, so both the key and the name take part in later comparisons.
        names.append(key + u'=' + entry.GetString(QStringLiteral("AppName")));
    }
    return names;
}

void tst_ApplicationsRoad::addThenRemove_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void tst_ApplicationsRoad::addThenRemove()
{
    QFETCH(bool, touch);
    const QStringList before = stored();
    QVERIFY(!before.isEmpty()); // the demo's programs
    const QString name = QStringLiteral("Probe calibration log");
    Road::openFromSidebar(5, 0, touch, [&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("FormAppAdd"));
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstPrograms"));
        // The add dialog lists one row per stored entry.
        QCOMPARE(list->count(), before.size());
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAppName"))->setText(name);
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAppCommand"))
                ->setText(QStringLiteral("mousepad /srv/cmm/probe.log"));
        Road::tap(dialog->findChild<QPushButton *>(QStringLiteral("cmdAdd")), touch);
        QCOMPARE(list->count(), before.size() + 1);
        Road::tap(dialog->findChild<QPushButton *>(QStringLiteral("cmdClose")), touch);
    });
    const QStringList added = stored();
    QCOMPARE(added.size(), before.size() + 1);
    // The new entry takes the next number: with 4 entries stored before, its key must be App5.
    QVERIFY(added.contains(QStringLiteral("App%1=").arg(before.size() + 1) + name));

    Road::openFromSidebar(5, 1, touch, [&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("FormAppRemove"));
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstPrograms"));
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // The row is picked with a mouse click on the list's viewport in both rows, at the centre
        // of the item's rectangle.
        QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        // Picking the row fills the command field with the command the add dialog stored.
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtAppCommand"))->text(),
                 QStringLiteral("mousepad /srv/cmm/probe.log"));
        Road::tap(dialog->findChild<QPushButton *>(QStringLiteral("cmdRemove")), touch);
        QCOMPARE(list->count(), before.size());
        Road::tap(dialog->findChild<QPushButton *>(QStringLiteral("cmdClose")), touch);
    });
    // QStringList comparison is ordered, so removal must leave the same keys with the same names
    // in the same order.
    QCOMPARE(stored(), before);
    QCOMPARE(m_fixture->boxes.size(), 1); // the question before adding
}

QTEST_MAIN(tst_ApplicationsRoad)
#include "tst_applicationsroad.moc"
