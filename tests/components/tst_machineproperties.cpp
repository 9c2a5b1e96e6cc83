/*
 * Drives the machine property page through the automation layer against a fixture. It opens the
 * page's modal dialog, fills or clears fields found by object name, and checks which values of the
 * machine key the fixture holds afterwards. init gives each test a fresh fixture and page, and
 * cleanup drops the page before the fixture. The edit helper joins the two sides: it starts
 * EditProperties, hands the dialog to the test's operator once that dialog is the active modal
 * widget, and returns the page's boolean answer.
 */
#include "automation.h"
#include "componentfixture.h"
#include "modaltest.h"
#include "shellerror.h"
#include "testscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <memory>

// The machine property page: a modal dialog that writes the machine key only on Save.
class tst_MachineProperties : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveWritesWhatChanged();
    void cancelWritesNothing();
    void badEntriesAreRefused_data();
    void badEntriesAreRefused();
    void missingMachineRaises();

private:
    // Opens the page and lets the operator act on its dialog; the page's answer.
    bool edit(const std::function<void(QDialog *)> &operate);

    // Created in init and reset after the page in cleanup, so the page is never left without the
    // fixture it was made against.
    std::unique_ptr<ComponentFixture> m_fixture;
    std::unique_ptr<QObject> m_page;
};

// Machine key passed to EditProperties and read back with ComponentFixture::get. The tests expect
// its stored Name to start as "Demo CMM, on-line (simulated)".
const QString Machine = QStringLiteral("Ortavo\\Online");

void tst_MachineProperties::init()
{
    m_fixture = std::make_unique<ComponentFixture>();
    m_page.reset(Automation::CreateObject(QStringLiteral("ZelkDemo.MachineProperties")));
}

void tst_MachineProperties::cleanup()
{
    m_page.reset();
    m_fixture.reset();
}

bool tst_MachineProperties::edit(const std::function<void(QDialog *)> &operate)
{
    // Accepts the active modal widget only when it is a QDialog with this object name. Any other
    // modal window yields nullptr.
    const auto page = [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return dialog && dialog->objectName() == QLatin1String("FormMachineProperties") ? dialog
                                                                                        : nullptr;
    };
    // The page's answer comes back as a variant and is read with toBool. The tests below expect
    // true after Save and false after Cancel.
    return ModalTest::operate(page, operate, [&] {
        return Automation::CallByName(m_page.get(),
                                      "EditProperties",
                                      {Machine, QStringLiteral("Ortavo\\User"), 1033})
                .toBool();
    });
}

void tst_MachineProperties::saveWritesWhatChanged()
{
    // A value in another boolean form stays as it is when it is not touched.
    ComponentFixture::set(Machine, QStringLiteral("ProbeRackAvailable"), QStringLiteral("Yes"));
    // ProbeRackAvailable is stored as "Yes" rather than "true". The checkbox must still show it
    // checked, and because the operator never touches it, Save has to leave the stored string as
    // it was.
    const bool saved = edit([](QDialog *d) {
        QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("txtName"))->text(),
                 QStringLiteral("Demo CMM, on-line (simulated)"));
        QVERIFY(d->findChild<QCheckBox *>(QStringLiteral("chkProbeRackAvailable"))->isChecked());
        // The blanks at both ends are entered on purpose; the check below expects "Bridge 2", so
        // Save stores the name trimmed.
        d->findChild<QLineEdit *>(QStringLiteral("txtName"))
                ->setText(QStringLiteral("  Bridge 2  "));
        d->findChild<QCheckBox *>(QStringLiteral("chkDCCAvailable"))->setChecked(false);
        d->findChild<QCheckBox *>(QStringLiteral("chkRotaryTableAvailable"))->setChecked(true);
        d->findChild<QSpinBox *>(QStringLiteral("spnStartupSeconds"))->setValue(7);
        d->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    });
    // Changed booleans are written back as "false" and "true", and the spin box value as the text
    // "7".
    QVERIFY(saved);
    QCOMPARE(ComponentFixture::get(Machine, QStringLiteral("Name")), QStringLiteral("Bridge 2"));
    QCOMPARE(ComponentFixture::get(Machine, QStringLiteral("DCCAvailable")),
             QStringLiteral("false"));
    QCOMPARE(ComponentFixture::get(Machine, QStringLiteral("RotaryTableAvailable")),
             QStringLiteral("true"));
    QCOMPARE(ComponentFixture::get(Machine, QStringLiteral("StartupSeconds")), QStringLiteral("7"));
    QCOMPARE(ComponentFixture::get(Machine, QStringLiteral("ProbeRackAvailable")),
             QStringLiteral("Yes"));
}

void tst_MachineProperties::cancelWritesNothing()
{
    // Both edits are made before Cancel, yet Name and PH10Available must still hold their starting
    // values afterwards.
    const bool saved = edit([](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("Changed"));
        d->findChild<QCheckBox *>(QStringLiteral("chkPH10Available"))->setChecked(false);
        d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    });
    QVERIFY(!saved);
    QCOMPARE(ComponentFixture::get(Machine, QStringLiteral("Name")),
             QStringLiteral("Demo CMM, on-line (simulated)"));
    QCOMPARE(ComponentFixture::get(Machine, QStringLiteral("PH10Available")),
             QStringLiteral("true"));
}

void tst_MachineProperties::badEntriesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty name") << "";
    QTest::newRow("blank name") << "   ";
}

void tst_MachineProperties::badEntriesAreRefused()
{
    // Each row enters a name that is empty or holds only blanks, then presses Save.
    QFETCH(QString, name);
    QString problem;
    bool stayedOpen = false;
    const bool saved = edit([&](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(name);
        d->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
        // Read before Cancel is clicked. The refusal under test is the dialog staying visible
        // after Save with a label naming the problem; Cancel then closes it so edit can return.
        stayedOpen = d->isVisible();
        problem = d->findChild<QLabel *>(QStringLiteral("lblProblem"))->text();
        d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    });
    QVERIFY(!saved);
    QVERIFY(stayedOpen);
    QVERIFY(problem.contains(QLatin1String("name")));
    QCOMPARE(ComponentFixture::get(Machine, QStringLiteral("Name")),
             QStringLiteral("Demo CMM, on-line (simulated)"));
}

void tst_MachineProperties::missingMachineRaises()
{
    try {
        // Called directly rather than through edit, because no dialog should open. The page is
        // expected to raise ShellError numbered 5001 for an unknown machine key, and a normal
        // return fails the test.
        Automation::CallByName(
                m_page.get(),
                "EditProperties",
                {QStringLiteral("Ortavo\\Nowhere"), QStringLiteral("Ortavo\\User"), 1033});
        QFAIL("a page opened for a machine that does not exist");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 5001);
    }
}

ZELK_TEST_MAIN_ON_SCREEN(tst_MachineProperties, 1024, 768)
#include "tst_machineproperties.moc"
