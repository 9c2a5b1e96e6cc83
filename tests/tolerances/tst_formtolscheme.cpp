/*
 * Drives the tolerance schemes dialog the way an operator would, through its buttons, list, fields
 * and keypad, against the store a MachineFixture sets up. It then checks what reached
 * StoreKeys::tolSchemes and which message boxes the fixture recorded. Each test seeds the store
 * with helpers such as twoSchemes and opens the dialog through operate. operate runs the modal
 * exec inside ModalTest::operate and passes the shown form to a lambda; assertions on the store
 * come after exec returns. Nested modal boxes, such as the name box and the keypad, are answered
 * the same way from inside that lambda. The fixture's answer field decides the reply to question
 * boxes: the data rows name 6 as yes and 7 as no.
 */
#include "forminputbox.h"
#include "formkeypad.h"
#include "formtolscheme.h"
#include "machinefixture.h"
#include "modaltest.h"
#include "regentry.h"
#include "regstore.h"
#include "storefault.h"
#include "storekeys.h"
#include "testscreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

// The tolerance schemes dialog worked as an operator works it, on the demo store.
class tst_FormTolScheme : public QObject
{
    Q_OBJECT

private slots:
    // A new fixture for each test, so answers, recorded boxes and the store never carry over
    // between tests.
    void init();
    // Write failures are lifted before the fixture goes, so a failWritesOf left by a test that
    // stopped early cannot reach the next test.
    void cleanup();
    void firstUseShowsNewCurrent();
    void storedClassesShowAsOptions_data();
    void storedClassesShowAsOptions();
    void emptyFieldStaysEmpty();
    void keypadZeroEmptiesField();
    void otherSchemeDropsChanges();
    void selectCopiesIntoCurrent();
    void newAsksAboutChanges_data();
    void newAsksAboutChanges();
    void newRefusals_data();
    void newRefusals();
    void deleteThenNewReusesNumber();
    void closeAsksAboutChanges_data();
    void closeAsksAboutChanges();
    void sameNamesReportedOnce();
    void failedSaveKeepsValues();
    void missingSchemesKeyOpensNothing();

private:
    // Opens the dialog and works it once it is shown and active.
    void operate(const std::function<void(QWidget *)> &work);

    // Supplies the manager the dialog is built on, the answer given to question boxes, and the
    // boxes shown so far.
    std::unique_ptr<MachineFixture> m_fixture;
};

namespace {

// The user key that holds ToleranceGuess, read by userGuess.
const QString kUser = QStringLiteral("Ortavo\\User");

// Finds a child by object name. A miss is logged with the name and null is returned, so the log
// shows which control was looked up.
template<typename T = QLineEdit>
T *control(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

// A real left click at the button's centre, so the button emits clicked just as a touch would.
void click(QWidget *form, const char *name)
{
    QTest::mouseClick(control<QAbstractButton>(form, name), Qt::LeftButton);
}

void writeScheme(const QString &key, const QList<std::pair<QString, QString>> &values)
{
    RegEntry reg;
    reg.CreateKey(StoreKeys::tolSchemes + u'\\' + key);
    for (const auto &[name, text] : values)
        reg.SetString(name, text);
}

// A missing subkey reads as "<no key>", which keeps it apart from a key whose value is empty.
QString stored(const QString &subkey, const QString &name)
{
    RegEntry reg;
    if (!reg.TestKey(StoreKeys::tolSchemes + u'\\' + subkey))
        return QStringLiteral("<no key>");
    reg.OpenKey(StoreKeys::tolSchemes + u'\\' + subkey);
    return reg.GetString(name);
}

// Deletes the whole TolSchemes key and recreates it empty, so the dialog starts with no schemes,
// not even Current.
void clearSchemes()
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo"));
    reg.DeleteKey(QStringLiteral("TolSchemes"));
    reg.CreateKey(StoreKeys::tolSchemes);
}

// Two schemes: "Current" and "Fine" (Tol1).
void twoSchemes()
{
    // Neither scheme stores Angle, so Angle reads as empty until a test writes it.
    clearSchemes();
    writeScheme("Current", {{"Name", "Current"}, {".x", "0.1"}, {".xx", "0.05"}, {"Line", "2"}});
    writeScheme("Tol1", {{"Name", "Fine"}, {".x", "0.05"}, {".xx", "0.01"}, {"Line", "3"}});
}

// Compared before and after a failed save, to show that the guessing flag is not written when a
// save fails.
QString userGuess()
{
    RegEntry user;
    user.OpenKey(kUser);
    return user.GetString(QStringLiteral("ToleranceGuess"));
}

// Chooses a scheme in the list as a finger does: open it, touch the entry.
void choose(QWidget *form, const QString &name)
{
    // Steps with Down and Up one entry at a time, so each index change fires the list's signals as
    // an operator's choice would. For example, going from index 0 to index 2 takes two Down
    // presses. A name that is not listed fails QVERIFY, which returns from choose only; the
    // failure is still recorded for the test.
    auto *list = control<QComboBox>(form, "cboSchemeList");
    const int index = list->findText(name);
    QVERIFY(index >= 0);
    list->setFocus();
    while (list->currentIndex() != index)
        QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// Answers the name box that cmdNew opens.
void newScheme(QWidget *form, const QString &name)
{
    // The finder returns the active modal FormInputBox, the work fills it in, and the trigger
    // clicks cmdNew. OK must be disabled while the name is empty, and it is clicked only after the
    // name is typed.
    ModalTest::operate(
            [] { return qobject_cast<FormInputBox *>(QApplication::activeModalWidget()); },
            [&name](FormInputBox *box) {
                QVERIFY(!control<QPushButton>(box, "cmdOK")->isEnabled());
                QTest::keyClicks(control(box, "txtSchemeName"), name);
                click(box, "cmdOK");
            },
            [form] { click(form, "cmdNew"); });
}

} // namespace

void tst_FormTolScheme::init()
{
    m_fixture = std::make_unique<MachineFixture>();
}

void tst_FormTolScheme::cleanup()
{
    allowWrites();
    m_fixture.reset();
}

// open is set only while exec runs, so the finder returns null before the dialog starts and after
// it ends. The form lives on the stack inside the trigger lambda, which ModalTest::operate runs.
void tst_FormTolScheme::operate(const std::function<void(QWidget *)> &work)
{
    FormTolScheme *open = nullptr;
    ModalTest::operate([&open] { return open; },
                       work,
                       [&] {
                           FormTolScheme form(*m_fixture->manager);
                           open = &form;
                           form.exec();
                           open = nullptr;
                       });
}

// On an empty store the dialog makes Current with default values, and it offers no delete or
// select while Current is the only scheme. Closing without edits asks nothing, and Current is
// stored.
void tst_FormTolScheme::firstUseShowsNewCurrent()
{
    clearSchemes();
    operate([](QWidget *form) {
        auto *list = control<QComboBox>(form, "cboSchemeList");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("Current"));
        QCOMPARE(control(form, "txt_x")->text(), QStringLiteral("0.00"));
        QCOMPARE(control(form, "txtAngle")->text(), QStringLiteral("0.0"));
        QVERIFY(control<QAbstractButton>(form, "optBoltCircle(1)")->isChecked());
        QVERIFY(!control<QPushButton>(form, "cmdDelete")->isEnabled());
        QVERIFY(!control<QPushButton>(form, "cmdSelect")->isEnabled());
        click(form, "cmdClose");
        QVERIFY(!form->isVisible());
    });
    QCOMPARE(stored("Current", "Name"), QStringLiteral("Current"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_FormTolScheme::storedClassesShowAsOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("option");
    // Zero, empty and non-numeric text select the first option, and 7 selects the third, the
    // highest.
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("abc") << "abc" << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("7") << "7" << 3;
}

void tst_FormTolScheme::storedClassesShowAsOptions()
{
    QFETCH(QString, text);
    QFETCH(int, option);
    clearSchemes();
    writeScheme("Current", {{"Name", "Current"}, {"StepPlane", text}});
    operate([option](QWidget *form) {
        const QByteArray name = "optStepPlane(" + QByteArray::number(option) + ')';
        QVERIFY(control<QAbstractButton>(form, name.constData())->isChecked());
        // Showing a stored class must not count as an edit.
        QVERIFY(!qobject_cast<FormTolScheme *>(form)->modified());
        click(form, "cmdClose");
    });
    QVERIFY(m_fixture->boxes.isEmpty());
}

// A cleared tolerance is saved as an empty value, and on reopening it shows as empty rather than
// as the default 0.00. The option change is saved next to it.
void tst_FormTolScheme::emptyFieldStaysEmpty()
{
    twoSchemes();
    operate([](QWidget *form) {
        choose(form, QStringLiteral("Fine"));
        control(form, "txt_xx")->clear();
        click(form, "optLine(1)");
        click(form, "cmdSave");
        QVERIFY(!qobject_cast<FormTolScheme *>(form)->modified());
        click(form, "cmdClose");
    });
    QCOMPARE(stored("Tol1", ".xx"), QString());
    QCOMPARE(stored("Tol1", "Line"), QStringLiteral("1"));
    operate([](QWidget *form) {
        choose(form, QStringLiteral("Fine"));
        QCOMPARE(control(form, "txt_xx")->text(), QString());
        QCOMPARE(control(form, "txt_x")->text(), QStringLiteral("0.05"));
        click(form, "cmdClose");
    });
    QVERIFY(m_fixture->boxes.isEmpty());
}

// Touchscreen set to true in the settings makes a click on a tolerance field open FormKeypad.
// Entering 0 there empties the field and marks the form modified, while 0.5 is kept as typed.
void tst_FormTolScheme::keypadZeroEmptiesField()
{
    twoSchemes();
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    reg.SetString(QStringLiteral("Touchscreen"), QStringLiteral("true"));
    operate([](QWidget *form) {
        const auto keypad = [] {
            return qobject_cast<FormKeypad *>(QApplication::activeModalWidget());
        };
        auto *xx = control(form, "txt_xx");
        ModalTest::operate(
                keypad,
                [](FormKeypad *shown) {
                    QCOMPARE(control<QLabel>(shown, "lblPrompt")->text(),
                             QStringLiteral("Tolerance (.xx)"));
                    // The backspaces clear whatever the keypad starts with before 0 is typed.
                    QTest::keyClicks(shown, QStringLiteral("\b\b\b\b\b\b0"));
                    QTest::keyClick(shown, Qt::Key_Return);
                },
                [&] {
                    QTest::mouseClick(xx, Qt::LeftButton);
                    // QTRY_COMPARE waits until the keypad has closed and its value has reached the
                    // field.
                    QTRY_COMPARE(xx->text(), QString());
                });
        QVERIFY(qobject_cast<FormTolScheme *>(form)->modified());
        auto *angle = control(form, "txtAngle");
        ModalTest::operate(
                keypad,
                [](FormKeypad *shown) {
                    QCOMPARE(control<QLabel>(shown, "lblPrompt")->text(),
                             QStringLiteral("Tolerance (Angle)"));
                    QTest::keyClicks(shown, QStringLiteral("0.5"));
                    QTest::keyClick(shown, Qt::Key_Return);
                },
                [&] {
                    QTest::mouseClick(angle, Qt::LeftButton);
                    QTRY_COMPARE(angle->text(), QStringLiteral("0.5"));
                });
        click(form, "cmdSave");
        click(form, "cmdClose");
    });
    QCOMPARE(stored("Current", ".xx"), QString());
    QCOMPARE(stored("Current", "Angle"), QStringLiteral("0.5"));
}

// Choosing another scheme drops the unsaved 0.9 without asking (no box is recorded). Coming back
// shows the stored 0.1 and the form is no longer modified.
void tst_FormTolScheme::otherSchemeDropsChanges()
{
    twoSchemes();
    operate([](QWidget *form) {
        control(form, "txt_x")->setText(QStringLiteral("0.9"));
        QVERIFY(qobject_cast<FormTolScheme *>(form)->modified());
        choose(form, QStringLiteral("Fine"));
        QCOMPARE(control(form, "txt_x")->text(), QStringLiteral("0.05"));
        QVERIFY(control<QAbstractButton>(form, "optLine(3)")->isChecked());
        QVERIFY(control<QPushButton>(form, "cmdDelete")->isEnabled());
        choose(form, QStringLiteral("Current"));
        QCOMPARE(control(form, "txt_x")->text(), QStringLiteral("0.1"));
        QVERIFY(!qobject_cast<FormTolScheme *>(form)->modified());
        click(form, "cmdClose");
        QVERIFY(!form->isVisible());
    });
    QVERIFY(m_fixture->boxes.isEmpty());
    QCOMPARE(stored("Current", ".x"), QStringLiteral("0.1"));
}

// The values on display, edits included, go into the current scheme, which keeps its name; the
// chosen scheme keeps its edits too.
void tst_FormTolScheme::selectCopiesIntoCurrent()
{
    // Select stores the shown values into Current under the name Current, stores the edited Angle
    // into Tol1 as well, and reports this in one box.
    twoSchemes();
    operate([](QWidget *form) {
        choose(form, QStringLiteral("Fine"));
        control(form, "txtAngle")->setText(QStringLiteral("0.25"));
        click(form, "cmdSelect");
        click(form, "cmdClose");
        QVERIFY(!form->isVisible());
    });
    QCOMPARE(stored("Current", "Name"), QStringLiteral("Current"));
    QCOMPARE(stored("Current", ".x"), QStringLiteral("0.05"));
    QCOMPARE(stored("Current", ".xx"), QStringLiteral("0.01"));
    QCOMPARE(stored("Current", "Angle"), QStringLiteral("0.25"));
    QCOMPARE(stored("Current", "Line"), QStringLiteral("3"));
    QCOMPARE(stored("Tol1", "Angle"), QStringLiteral("0.25"));
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text,
             QStringLiteral("The values of the tolerance scheme Fine have been copied to the "
                            "current scheme."));
}

void tst_FormTolScheme::newAsksAboutChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes saves, then asks the name") << 6;
    QTest::newRow("no keeps the edit on display") << 7;
}

// With an unsaved edit, cmdNew first asks message 42160. Yes saves 0.7 into Current, then asks for
// the name: the padded name is trimmed, given Tol2 and shown with defaults. No skips the name box
// and leaves the edit on display.
void tst_FormTolScheme::newAsksAboutChanges()
{
    QFETCH(int, answer);
    twoSchemes();
    m_fixture->answer = qint16(answer);
    operate([this, answer](QWidget *form) {
        control(form, "txt_x")->setText(QStringLiteral("0.7"));
        if (answer == 6) {
            newScheme(form, QStringLiteral("  Sheet metal "));
            QCOMPARE(control<QComboBox>(form, "cboSchemeList")->currentText(),
                     QStringLiteral("Sheet metal"));
            QCOMPARE(control(form, "txt_x")->text(), QStringLiteral("0.00"));
        } else {
            click(form, "cmdNew");
            QCOMPARE(control(form, "txt_x")->text(), QStringLiteral("0.7"));
            QVERIFY(qobject_cast<FormTolScheme *>(form)->modified());
        }
        // Yes to whatever Close may ask, so the dialog shuts in both rows.
        m_fixture->answer = 6;
        click(form, "cmdClose");
    });
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42160));
    QCOMPARE(stored("Current", ".x"), answer == 6 ? QStringLiteral("0.7") : QStringLiteral("0.1"));
    QCOMPARE(stored("Tol2", "Name"),
             answer == 6 ? QStringLiteral("Sheet metal") : QStringLiteral("<no key>"));
}

void tst_FormTolScheme::newRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("full");
    QTest::addColumn<qint32>("message");
    // A name equal to Fine apart from case is refused with 42162. When Tol1 to Tol1000 all exist,
    // the refusal is 42640. In both cases the list and the current entry stay as they were.
    QTest::newRow("name in other case") << "FINE" << false << 42162;
    QTest::newRow("Tol1 to Tol1000 taken") << "Castings" << true << 42640;
}

void tst_FormTolScheme::newRefusals()
{
    QFETCH(QString, name);
    QFETCH(bool, full);
    QFETCH(qint32, message);
    twoSchemes();
    if (full) {
        // The 999 extra schemes are written in one transaction, and the commit must succeed.
        RegStore::Transaction transaction(RegStore::instance());
        for (int n = 2; n <= 1000; ++n)
            writeScheme(QStringLiteral("Tol%1").arg(n), {{"Name", QStringLiteral("S%1").arg(n)}});
        QVERIFY(transaction.commit());
    }
    operate([&name](QWidget *form) {
        const int count = control<QComboBox>(form, "cboSchemeList")->count();
        newScheme(form, name);
        QCOMPARE(control<QComboBox>(form, "cboSchemeList")->count(), count);
        QCOMPARE(control<QComboBox>(form, "cboSchemeList")->currentText(),
                 QStringLiteral("Current"));
        click(form, "cmdClose");
    });
    QCOMPARE(m_fixture->boxes.size(), 1);
    // Only 42162 carries the typed name, in place of %0%.
    const QString expected = message == 42162 ? ShellFixture::text(42162).replace("%0%", name)
                                              : ShellFixture::text(message);
    QCOMPARE(m_fixture->boxes[0].text, expected);
    // No key beyond Tol1000 is ever made.
    QCOMPARE(stored("Tol1001", "Name"), QStringLiteral("<no key>"));
}

// Deleting A frees Tol2 and its name. The new scheme a then gets Tol2, the lowest free number, and
// default values.
void tst_FormTolScheme::deleteThenNewReusesNumber()
{
    twoSchemes();
    writeScheme("Tol2", {{"Name", "A"}});
    writeScheme("Tol3", {{"Name", "Coarse"}});
    operate([](QWidget *form) {
        choose(form, QStringLiteral("A"));
        click(form, "cmdDelete");
        auto *list = control<QComboBox>(form, "cboSchemeList");
        QCOMPARE(list->currentText(), QStringLiteral("Current"));
        QCOMPARE(list->findText(QStringLiteral("A")), -1);
        newScheme(form, QStringLiteral("a"));
        QCOMPARE(list->currentText(), QStringLiteral("a"));
        click(form, "cmdClose");
    });
    QVERIFY(m_fixture->boxes.isEmpty());
    QCOMPARE(stored("Tol2", "Name"), QStringLiteral("a"));
    QCOMPARE(stored("Tol2", ".x"), QStringLiteral("0.00"));
}

void tst_FormTolScheme::closeAsksAboutChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes closes without saving") << 6;
    QTest::newRow("no stays open") << 7;
}

// Yes closes without saving the option change, and Line keeps 2. No keeps the dialog open, and
// Escape asks again. Three boxes are recorded in that row: the first Close, the Escape and the
// last Close.
void tst_FormTolScheme::closeAsksAboutChanges()
{
    QFETCH(int, answer);
    twoSchemes();
    m_fixture->answer = qint16(answer);
    operate([this, answer](QWidget *form) {
        click(form, "optLine(1)");
        click(form, "cmdClose");
        QCOMPARE(form->isVisible(), answer == 7);
        if (answer == 7) {
            QTest::keyClick(form, Qt::Key_Escape); // asks again
            QVERIFY(form->isVisible());
            QCOMPARE(control<QAbstractButton>(form, "optLine(1)")->isChecked(), true);
            m_fixture->answer = 6;
            click(form, "cmdClose");
            QVERIFY(!form->isVisible());
        }
    });
    QCOMPARE(m_fixture->boxes.size(), answer == 7 ? 3 : 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42160));
    QCOMPARE(stored("Current", "Line"), QStringLiteral("2"));
}

// Tol2 named FINE clashes with Fine in Tol1. One report names both key paths, FINE is left off the
// list, and the list shows Current, Fine and Coarse. Coarse stores no .x, so its field is empty.
void tst_FormTolScheme::sameNamesReportedOnce()
{
    twoSchemes();
    writeScheme("Tol2", {{"Name", "FINE"}});
    writeScheme("Tol3", {{"Name", "Coarse"}});
    operate([this](QWidget *form) {
        // Retried, so the report can be recorded after the form is active.
        QTRY_COMPARE(m_fixture->boxes.size(), 1);
        auto *list = control<QComboBox>(form, "cboSchemeList");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->findText(QStringLiteral("FINE")), -1);
        choose(form, QStringLiteral("Coarse"));
        QCOMPARE(control(form, "txt_x")->text(), QString());
        click(form, "cmdClose");
    });
    QCOMPARE(m_fixture->boxes.size(), 1);
    const QString text = m_fixture->boxes[0].text;
    QVERIFY2(text.contains(QLatin1String("Ortavo\\TolSchemes\\Tol1"))
                     && text.contains(QLatin1String("Ortavo\\TolSchemes\\Tol2")),
             qPrintable(text));
}

// A failed write of Angle makes the whole save fail: the store keeps 0.1 and no Angle, and
// ToleranceGuess is unchanged. The dialog stays open with its edits and still modified. Three
// boxes follow: the save error, then Close answered no, then Close answered yes.
void tst_FormTolScheme::failedSaveKeepsValues()
{
    twoSchemes();
    const QString guessBefore = userGuess();
    operate([this](QWidget *form) {
        control(form, "txt_x")->setText(QStringLiteral("0.3"));
        control(form, "txtAngle")->setText(QStringLiteral("1"));
        click(form, "chkGuessing");
        QVERIFY(failWritesOf(QStringLiteral("Angle")));
        click(form, "cmdSave");
        QVERIFY(form->isVisible());
        QCOMPARE(control(form, "txt_x")->text(), QStringLiteral("0.3"));
        QVERIFY(qobject_cast<FormTolScheme *>(form)->modified());
        allowWrites();
        m_fixture->answer = 7;
        click(form, "cmdClose");
        QVERIFY(form->isVisible());
        m_fixture->answer = 6;
        click(form, "cmdClose");
    });
    QCOMPARE(m_fixture->boxes.size(), 3);
    QVERIFY2(m_fixture->boxes[0].text.contains(
                     QLatin1String("The tolerance scheme Current could not be saved")),
             qPrintable(m_fixture->boxes[0].text));
    QCOMPARE(stored("Current", ".x"), QStringLiteral("0.1"));
    QCOMPARE(stored("Current", "Angle"), QString());
    QCOMPARE(userGuess(), guessBefore);
}

// Without the TolSchemes key, exec returns Rejected without showing the dialog, so operate is not
// used. One box names the missing path, and the key is not recreated.
void tst_FormTolScheme::missingSchemesKeyOpensNothing()
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo"));
    reg.DeleteKey(QStringLiteral("TolSchemes"));
    FormTolScheme form(*m_fixture->manager);
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    QCOMPARE(m_fixture->boxes.size(), 1);
    QVERIFY(m_fixture->boxes[0].text.contains(QLatin1String("Ortavo\\TolSchemes")));
    QVERIFY(!reg.TestKey(StoreKeys::tolSchemes));
}

ZELK_TEST_MAIN_ON_SCREEN(tst_FormTolScheme, 1024, 768)
#include "tst_formtolscheme.moc"
