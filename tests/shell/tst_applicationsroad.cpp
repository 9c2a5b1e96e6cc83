#include "drawnbutton.h"
#include "formmain.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modstartup.h"
#include "regentry.h"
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
    void tap(QWidget *target, bool touch);
    void openFromSidebar(int k, bool touch, const std::function<void(QDialog *)> &work);
    static QStringList stored();

    std::unique_ptr<ShellFixture> m_fixture;
    QPointingDevice *m_touch = nullptr;
};

void tst_ApplicationsRoad::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_fixture->answer = modMessageBox::Yes;
    if (!m_touch)
        m_touch = QTest::createTouchDevice();
    QVERIFY(modStartup::StartShell());
    QVERIFY(QTest::qWaitForWindowActive(gFormMain));
    gFormMain->SetCommand(QStringLiteral("STARTTEACHER"), [](const QString &) { return true; });
}

void tst_ApplicationsRoad::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_ApplicationsRoad::tap(QWidget *target, bool touch)
{
    if (!touch) {
        QTest::mouseClick(target, Qt::LeftButton);
        return;
    }
    QWidget *window = target->window();
    const QPoint at = target->mapTo(window, target->rect().center());
    QTest::touchEvent(window, m_touch).press(0, at, window);
    QTest::touchEvent(window, m_touch).release(0, at, window);
}

void tst_ApplicationsRoad::openFromSidebar(int k,
                                           bool touch,
                                           const std::function<void(QDialog *)> &work)
{
    auto *menuButton = gFormMain->findChild<DrawnButton *>(QStringLiteral("picButtons5"));
    QVERIFY(menuButton);
    auto *entry = gFormMain->findChild<DrawnButton *>(QStringLiteral("picSidebar%1").arg(k));
    // The menu stays open after a command; a second touch of its button would close it.
    if (gFormMain->currentMenu() != 5 || !entry || !entry->isVisible())
        tap(menuButton, touch);
    QTRY_COMPARE(gFormMain->currentMenu(), qint16(5));
    QTRY_VERIFY(entry && entry->isVisible());
    ModalTest::operate([] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); },
                       work,
                       [&] {
                           tap(entry, touch);
                           QTRY_VERIFY(gFormMain->queue().pending() == 0
                                       && !gFormMain->queue().busy());
                       });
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
    openFromSidebar(0, touch, [&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("FormAppAdd"));
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstPrograms"));
        QCOMPARE(list->count(), before.size());
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAppName"))->setText(name);
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAppCommand"))
                ->setText(QStringLiteral("mousepad /srv/cmm/probe.log"));
        tap(dialog->findChild<QPushButton *>(QStringLiteral("cmdAdd")), touch);
        QCOMPARE(list->count(), before.size() + 1);
        tap(dialog->findChild<QPushButton *>(QStringLiteral("cmdClose")), touch);
    });
    const QStringList added = stored();
    QCOMPARE(added.size(), before.size() + 1);
    QVERIFY(added.contains(QStringLiteral("App%1=").arg(before.size() + 1) + name));

    openFromSidebar(1, touch, [&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("FormAppRemove"));
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstPrograms"));
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtAppCommand"))->text(),
                 QStringLiteral("mousepad /srv/cmm/probe.log"));
        tap(dialog->findChild<QPushButton *>(QStringLiteral("cmdRemove")), touch);
        QCOMPARE(list->count(), before.size());
        tap(dialog->findChild<QPushButton *>(QStringLiteral("cmdClose")), touch);
    });
    QCOMPARE(stored(), before);
    QCOMPARE(m_fixture->boxes.size(), 1); // the question before adding
}

QTEST_MAIN(tst_ApplicationsRoad)
#include "tst_applicationsroad.moc"
