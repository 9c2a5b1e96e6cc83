/*
 * Drives the graphics monitor property page as an operator would, by mouse clicks and keys, on a
 * MachineFixture that init builds anew for each test. Each test builds the page over a
 * TeacherSeam, sets its monitor key, and runs its actions through ModalTest::operate while exec
 * holds the page modal. It then checks the raw stored texts through the stored helper. A
 * RecordingTeacher plugged into the seam stands in for a running teacher, so the tests can see
 * whether and when OK sends the re-read message. Failures are injected with failWritesOf, and
 * message boxes the page raises are counted through the fixture.
 */
#include "colorswatch.h"
#include "formgraphicspropertypage.h"
#include "machinefixture.h"
#include "modaltest.h"
#include "regstore.h"
#include "storefault.h"
#include "teachermanager.h"
#include "testscreen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QRadioButton>

#include <sqlite3.h>

#include <memory>

// A teacher that records the monitor messages it is given.
class RecordingTeacher : public QObject
{
    Q_OBJECT

public:
    // Each call is logged as the event number and whether a valid QVariant came with it, so
    // 0:empty means event 0 with no data.
    Q_INVOKABLE void MonitorMessagePost(qint16 iEvent, const QVariant &vData)
    {
        messages << QStringLiteral("%1:%2").arg(iEvent).arg(vData.isValid() ? "data" : "empty");
    }
    QStringList messages;
};

// A teacher manager whose running teacher the test provides.
class TeacherSeam : public TeacherManager
{
public:
    using TeacherManager::TeacherManager;
    // Gives up the teacher without deleting it, since each test creates and deletes its own
    // RecordingTeacher.
    ~TeacherSeam() override { (void)m_teacher.release(); }
    // Hands the test's teacher to the manager as its running teacher.
    void setTeacher(QObject *teacher) { m_teacher.reset(teacher); }
};

// The graphics monitor's property page, worked by touch and keys on a demo store.
class tst_GraphicsPropertyPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedValuesShown_data();
    void storedValuesShown();
    void operatorChanges_data();
    void operatorChanges();
    void okTellsTheTeacher();
    void failedWriteKeepsPageOpen();
    void helpOpensTheTopic();

private:
    // Rebuilt in init before every test.
    std::unique_ptr<MachineFixture> m_fixture;
    std::unique_ptr<TeacherSeam> m_teacher;
};

namespace {

const QString kMonKey = QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor");
const QString kUserKey = QStringLiteral("Ortavo\\User");

// Returns the marker (no key) when the key is absent, so a test can tell a deleted key from an
// empty value.
QString stored(const QString &name)
{
    RegEntry reg;
    if (!reg.TestKey(kMonKey))
        return QStringLiteral("(no key)");
    reg.OpenKey(kMonKey);
    return reg.GetString(name);
}

void store(const QString &name, const QString &value)
{
    RegEntry reg;
    reg.CreateKey(kMonKey);
    reg.SetString(name, value);
}

// Names of the checked swatches, sorted so the result does not depend on the order findChildren
// returns them in.
QStringList checkedSwatches(QWidget *page)
{
    QStringList names;
    const QList<ColorSwatch *> swatches = page->findChildren<ColorSwatch *>();
    for (ColorSwatch *s : swatches) {
        if (s->isChecked())
            names << s->objectName();
    }
    names.sort();
    return names;
}

} // namespace

void tst_GraphicsPropertyPage::init()
{
    m_fixture = std::make_unique<MachineFixture>();
    m_teacher = std::make_unique<TeacherSeam>(*m_fixture->manager);
}

void tst_GraphicsPropertyPage::cleanup()
{
    // The seam goes first, in reverse order of creation, since it was built from the fixture's
    // manager.
    m_teacher.reset();
    m_fixture.reset();
}

// The colors column holds the (no key) marker when the row wants the key deleted and nothing
// stored; marked lists the swatches expected checked, and written and unitWritten the texts OK
// stores back.
void tst_GraphicsPropertyPage::storedValuesShown_data()
{
    QTest::addColumn<QString>("colors");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<bool>("inch");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("unitWritten");
    QTest::newRow("no key") << "(no key)" << QString() << QStringList{"Pic1Green", "Pic2Red"}
                            << false << "65280|255"
                            << "0";
    QTest::newRow("no values") << QString() << QString() << QStringList{"Pic1Green", "Pic2Red"}
                               << false << "65280|255"
                               << "0";
    QTest::newRow("one field") << "16711680"
                               << "0" << QStringList{"Pic1Blue", "Pic2Red"} << false
                               << "16711680|255"
                               << "0";
    // A non-numeric second field shows the default Pic2Red and is written back as 255; an unknown
    // unit x shows metric and is written as 0.
    QTest::newRow("non-numeric") << "16776960|red"
                                 << "x" << QStringList{"Pic1Cyan", "Pic2Red"} << false
                                 << "16776960|255"
                                 << "0";
    // Any non-zero unit, 5 or -1, shows inch and is normalised to 1 on OK.
    QTest::newRow("unit 5") << "33023|16777215"
                            << "5" << QStringList{"Pic1Orange", "Pic2White"} << true
                            << "33023|16777215"
                            << "1";
    QTest::newRow("unit -1") << "255|65280"
                             << "-1" << QStringList{"Pic1Red", "Pic2Green"} << true << "255|65280"
                             << "1";
    // A colour no swatch offers leaves the first row unchecked, yet is stored back exactly as
    // read.
    QTest::newRow("colour outside the palette")
            << "123456|16711935"
            << "0" << QStringList{"Pic2Magenta"} << false << "123456|16711935"
            << "0";
}

// The page shows what is stored, and OK without a change writes it back in its plain form.
void tst_GraphicsPropertyPage::storedValuesShown()
{
    QFETCH(QString, colors);
    QFETCH(QString, unit);
    QFETCH(QStringList, marked);
    QFETCH(bool, inch);
    QFETCH(QString, written);
    QFETCH(QString, unitWritten);
    RegEntry reg;
    // Removes the monitor key the fixture's store starts with, then checks it is gone, so the no
    // key row really starts without one.
    reg.OpenKey(kUserKey + QLatin1String("\\Layout"));
    reg.DeleteKey(QStringLiteral("GraphicsMonitor"));
    QCOMPARE(stored(QStringLiteral("Colors")), QStringLiteral("(no key)"));
    if (colors != QLatin1String("(no key)")) {
        store(QStringLiteral("Colors"), colors);
        store(QStringLiteral("UnitExport"), unit);
    }

    FormGraphicsPropertyPage page(*m_teacher);
    page.SetMonitor(kMonKey, kUserKey);
    // The checks and the OK click run while page.exec() holds the page modal; result is what exec
    // returned.
    const int result = ModalTest::operate(
            &page,
            [&] {
                QCOMPARE(checkedSwatches(&page), marked);
                QCOMPARE(page.findChild<QRadioButton *>(QStringLiteral("OptionInch"))->isChecked(),
                         inch);
                QCOMPARE(
                        page.findChild<QRadioButton *>(QStringLiteral("OptionMetric"))->isChecked(),
                        !inch);
                QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("IDOK")),
                                  Qt::LeftButton);
            },
            [&] { return page.exec(); });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(stored(QStringLiteral("Colors")), written);
    QCOMPARE(stored(QStringLiteral("UnitExport")), unitWritten);
    QVERIFY(m_fixture->boxes.isEmpty()); // no teacher: nothing to tell, nothing to complain of
}

void tst_GraphicsPropertyPage::operatorChanges_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("unitWritten");
    // Each action is a widget name to click, Esc or Enter for a key on the page, or key followed
    // by a swatch name and Right or Left for an arrow key on that swatch.
    QTest::newRow("both colours and inch")
            << QStringList{"Pic1Blue", "Pic2Orange", "OptionInch", "IDOK"} << "16711680|33023"
            << "1";
    QTest::newRow("last touch wins")
            << QStringList{"Pic1White", "Pic1Magenta", "IDOK"} << "16711935|255"
            << "0";
    // Right from Pic1Green lands on the first row's 16711680, and Right from Pic2Red on the second
    // row's 65280.
    QTest::newRow("arrow keys") << QStringList{"key Pic1Green Right", "key Pic2Red Right", "IDOK"}
                                << "16711680|65280"
                                << "0";
    QTest::newRow("inch and back")
            << QStringList{"OptionInch", "OptionMetric", "IDOK"} << "65280|255"
            << "0";
    // Rows ending in Cancel, Escape or Return expect the fixture's starting 65280|255 and 0, so
    // none of them stored the earlier choices.
    QTest::newRow("cancel") << QStringList{"Pic1Blue", "OptionInch", "IDCancel"} << "65280|255"
                            << "0";
    QTest::newRow("escape") << QStringList{"Pic2Cyan", "Esc"} << "65280|255"
                            << "0";
    QTest::newRow("enter is cancel") << QStringList{"Pic2Cyan", "Enter"} << "65280|255"
                                     << "0";
}

void tst_GraphicsPropertyPage::operatorChanges()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, written);
    QFETCH(QString, unitWritten);
    FormGraphicsPropertyPage page(*m_teacher);
    page.SetMonitor(kMonKey, kUserKey);
    ModalTest::operate(
            &page,
            [&] {
                for (const QString &action : std::as_const(actions)) {
                    if (action == QLatin1String("Esc")) {
                        QTest::keyClick(&page, Qt::Key_Escape);
                    } else if (action == QLatin1String("Enter")) {
                        QTest::keyClick(&page, Qt::Key_Return);
                    } else if (action.startsWith(QLatin1String("key "))) {
                        // Focus goes to the swatch first so the arrow key reaches it rather than
                        // whatever had focus.
                        const QStringList parts = action.split(u' ');
                        auto *swatch = page.findChild<QWidget *>(parts[1]);
                        swatch->setFocus();
                        QTest::keyClick(swatch,
                                        parts[2] == QLatin1String("Right") ? Qt::Key_Right
                                                                           : Qt::Key_Left);
                    } else {
                        auto *w = page.findChild<QWidget *>(action);
                        // Names the missing widget in the failure message instead of going on with
                        // a null pointer.
                        QVERIFY2(w, qPrintable(action));
                        QTest::mouseClick(w, Qt::LeftButton);
                        if (auto *swatch = qobject_cast<ColorSwatch *>(w)) {
                            // The chosen swatch is marked and read out as chosen.
                            QVERIFY(swatch->isChecked());
                            QVERIFY(QAccessible::queryAccessibleInterface(swatch)->state().checked);
                        }
                    }
                }
            },
            [&] { return page.exec(); });
    // Checked after exec returns, so the values are what the page left in the store on closing.
    QCOMPARE(stored(QStringLiteral("Colors")), written);
    QCOMPARE(stored(QStringLiteral("UnitExport")), unitWritten);
}

// OK stores first, then tells the running teacher's monitors to read again (message 0).
void tst_GraphicsPropertyPage::okTellsTheTeacher()
{
    auto *teacher = new RecordingTeacher;
    m_teacher->setTeacher(teacher);
    FormGraphicsPropertyPage page(*m_teacher);
    page.SetMonitor(kMonKey, kUserKey);
    ModalTest::operate(
            &page,
            [&] {
                QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("Pic1Cyan")),
                                  Qt::LeftButton);
                // Picking a swatch alone tells the teacher nothing; only OK does.
                QVERIFY(teacher->messages.isEmpty());
                QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("IDOK")),
                                  Qt::LeftButton);
            },
            [&] { return page.exec(); });
    // Exactly one message, event 0 with no data; the stored text pairs Pic1Cyan's 16776960 with
    // the untouched 255.
    QCOMPARE(teacher->messages, QStringList{QStringLiteral("0:empty")});
    QCOMPARE(stored(QStringLiteral("Colors")), QStringLiteral("16776960|255"));
    delete teacher;
}

// A write the store refuses leaves both values as they were, is reported, and tells no one.
void tst_GraphicsPropertyPage::failedWriteKeepsPageOpen()
{
    auto *teacher = new RecordingTeacher;
    m_teacher->setTeacher(teacher);
    // UnitExport writes fail, so an unchanged Colors afterwards shows the page did not leave half
    // of the pair written.
    QVERIFY(failWritesOf(QStringLiteral("UnitExport")));
    FormGraphicsPropertyPage page(*m_teacher);
    page.SetMonitor(kMonKey, kUserKey);
    const int result = ModalTest::operate(
            &page,
            [&] {
                QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("Pic1Blue")),
                                  Qt::LeftButton);
                QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("IDOK")),
                                  Qt::LeftButton);
                // The failed OK leaves the page open and raises one message box, which the fixture
                // records.
                QVERIFY(page.isVisible());
                QCOMPARE(m_fixture->boxes.size(), 1);
                QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("IDCancel")),
                                  Qt::LeftButton);
            },
            [&] { return page.exec(); });
    // Cancel then closes it, so exec reports Rejected.
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(stored(QStringLiteral("Colors")), QStringLiteral("65280|255"));
    QVERIFY(teacher->messages.isEmpty());
    delete teacher;
}

// Help opens the page's own topic instead of doing nothing.
void tst_GraphicsPropertyPage::helpOpensTheTopic()
{
    FormGraphicsPropertyPage page(*m_teacher);
    page.SetMonitor(kMonKey, kUserKey);
    QList<qint32> asked;
    // Collects every topic id the page asks help for, from the button and from F1.
    connect(&page, &DialogBase::helpRequested, this, [&asked](qint32 id) { asked << id; });
    // Help does not close the page, so it is still open when the actions end; the last argument to
    // operate is given for that.
    ModalTest::operate(
            &page,
            [&] {
                QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("IDHelp")),
                                  Qt::LeftButton);
                QVERIFY(page.isVisible());
                QTest::keyClick(&page, Qt::Key_F1);
            },
            [&] { return page.exec(); },
            ModalTest::LeftOpen::Closes);
    // Both routes ask once each, for the same non-zero topic.
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0] != 0);
    QCOMPARE(asked[1], asked[0]);
}

ZELK_TEST_MAIN_ON_SCREEN(tst_GraphicsPropertyPage, 1024, 768)
#include "tst_graphicspropertypage.moc"
