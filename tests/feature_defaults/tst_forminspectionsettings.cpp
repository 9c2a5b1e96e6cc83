/*
 * Drives the inspection settings dialog with real mouse and key events against a machine fixture's
 * store, and checks what ends up in the two copies of the defaults. init makes a new
 * MachineFixture for each test and requires its manager to initialize. operate builds the form on
 * that manager and passes act and the form's Invoke to ModalTest::operate, so act runs while the
 * dialog is shown. Widgets are found by object name, and a missing one ends the run. Tests count
 * and compare the fixture's recorded message boxes with resource texts.
 */
#include "contextmanager.h"
#include "forminspectionsettings.h"
#include "machinefixture.h"
#include "modaltest.h"
#include "regentry.h"
#include "storefault.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

const QString kUser = QStringLiteral("Ortavo\\User");
const QString kSaved = QStringLiteral("Ortavo\\User\\FeatureDefaultSettings");
const QString kWorking = QStringLiteral("Ortavo\\User\\InspectionDefaults");

QString get(const QString &key, const QString &name)
{
    RegEntry reg;
    if (!reg.TestKey(key))
        return QStringLiteral("<no key>");
    reg.OpenKey(key);
    return reg.GetString(name);
}

void put(const QString &key, const QString &name, const QString &data)
{
    RegEntry reg;
    reg.CreateKey(key);
    reg.SetString(name, data);
}

// The lists show text but keep each entry's code under Qt::UserRole, and that code is what tests
// compare.
QStringList codes(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->data(Qt::UserRole).toString());
    return result;
}

} // namespace

// The editor on the demo store, shown and active, worked with the mouse and the keyboard as an
// operator does; message boxes are answered and recorded by the fixture.
class tst_FormInspectionSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void acceptWritesWorkingCopyOnly();
    void saveWritesBothCopies();
    void acceptWithoutColumnsPageWritesNoColumns();
    void defaultThenAccept_data();
    void defaultThenAccept();
    void activePlaneSwap();
    void blankRepeatedSeventhRefused();
    void minPoints();
    void minPointsByKeypad();
    void failingSaveKeepsDialogOpen();
    void missingKeysOneMessage_data();
    void missingKeysOneMessage();
    void cancelWritesNothing();

private:
    // Opens the dialog and works it through act while it is shown and active.
    void operate(const std::function<void(FormInspectionSettings *)> &act);
    template<typename T>
    static T *child(QWidget *form, const char *name)
    {
        // findChild searches the form's whole widget tree by object name.
        auto *w = form->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    static void click(QWidget *form, const char *name)
    {
        // With no position given, the click lands at the widget's centre.
        QTest::mouseClick(child<QWidget>(form, name), Qt::LeftButton);
    }
    // Selects the entry with the code in a list by a click on it.
    static void pick(QWidget *form, const char *list, const QString &code);
    static void chooseType(QWidget *form, const char *key);

    // A new fixture per test, made in init and destroyed in cleanup.
    std::unique_ptr<MachineFixture> m_fixture;
};

void tst_FormInspectionSettings::init()
{
    m_fixture = std::make_unique<MachineFixture>();
    // If the manager fails to initialize, the test fails before it begins.
    QVERIFY(m_fixture->manager->Initialize());
}

void tst_FormInspectionSettings::cleanup()
{
    // Writes are allowed again before the fixture goes, so a blocked store does not carry over to
    // the next test.
    allowWrites();
    m_fixture.reset();
}

void tst_FormInspectionSettings::operate(const std::function<void(FormInspectionSettings *)> &act)
{
    FormInspectionSettings form(*m_fixture->manager);
    // The middle callable runs while the form is shown, and the last one shows it through Invoke.
    ModalTest::operate(
            &form, [&] { act(&form); }, [&] { form.Invoke(); });
}

void tst_FormInspectionSettings::pick(QWidget *form, const char *list, const QString &code)
{
    auto *l = child<QListWidget>(form, list);
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->data(Qt::UserRole).toString() == code) {
            // The list is scrolled first so the item lies inside the viewport and the click at its
            // centre lands on it.
            l->scrollToItem(l->item(i));
            QTest::mouseClick(
                    l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
            QVERIFY(l->item(i)->isSelected());
            return;
        }
    }
    // A code not found in the list fails the test and names both.
    QFAIL(qPrintable(QStringLiteral("%1 not in %2").arg(code, QLatin1String(list))));
}

void tst_FormInspectionSettings::chooseType(QWidget *form, const char *key)
{
    auto *combo = child<QComboBox>(form, "cboFeatureType");
    // The combo is taken to list the types in table order, and the check at the end confirms the
    // keys landed on that entry.
    int index = -1;
    for (int i = 0; i < FeatureDefaults::FeatureCount; ++i) {
        if (qstrcmp(FeatureDefaults::featureTypes()[i].key, key) == 0)
            index = i;
    }
    QVERIFY(index >= 0);
    combo->setFocus();
    // As the keyboard does it: Home, then down to the entry.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

void tst_FormInspectionSettings::acceptWritesWorkingCopyOnly()
{
    operate([](FormInspectionSettings *form) {
        chooseType(form, "Sphere");
        // The Sphere list as the fixture's store holds it.
        QCOMPARE(codes(child<QListWidget>(form, "lstSelectedDefaults")),
                 (QStringList{"X", "Y", "Z", "DI", "FM"}));
        pick(form, "lstSelectedDefaults", QStringLiteral("FM"));
        // Remove is enabled once a selected entry is picked.
        QVERIFY(child<QPushButton>(form, "cmdRemDefault")->isEnabled());
        click(form, "cmdRemDefault");
        pick(form, "lstDefaults", QStringLiteral("RO"));
        click(form, "cmdAddDefault");
        QVERIFY(!child<QPushButton>(form, "cmdAddDefault")->isEnabled());
        // A double click adds too.
        auto *available = child<QListWidget>(form, "lstDefaults");
        pick(form, "lstDefaults", QStringLiteral("MR"));
        // pick has made MR the current item, so the double click goes to its centre.
        QTest::mouseDClick(available->viewport(),
                           Qt::LeftButton,
                           {},
                           available->visualItemRect(available->currentItem()).center());
        QCOMPARE(codes(child<QListWidget>(form, "lstSelectedDefaults")),
                 (QStringList{"X", "Y", "Z", "DI", "RO", "MR"}));
        // An added code leaves the available list, and the removed FM is offered again.
        QVERIFY(!codes(available).contains(QStringLiteral("RO")));
        QVERIFY(codes(available).contains(QStringLiteral("FM")));
        // The edit stays with its type when another is chosen.
        chooseType(form, "Plane");
        chooseType(form, "Sphere");
        QCOMPARE(codes(child<QListWidget>(form, "lstSelectedDefaults")).size(), 6);
        click(form, "cmdAccept");
        QVERIFY(!form->isVisible());
    });
    // Accept writes only the working copy; the saved Sphere rows keep the old list.
    QCOMPARE(get(kWorking + QLatin1String("\\Sphere"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z, DI, RO, MR"));
    QCOMPARE(get(kSaved + QLatin1String("\\Sphere"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z, DI, FM"));
    // No message box was raised on the way.
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_FormInspectionSettings::saveWritesBothCopies()
{
    operate([](FormInspectionSettings *form) {
        chooseType(form, "Width");
        click(form, "cmdRemAllDefault");
        // Remove All empties the list and then disables itself, until an add enables it again.
        QCOMPARE(child<QListWidget>(form, "lstSelectedDefaults")->count(), 0);
        QVERIFY(!child<QPushButton>(form, "cmdRemAllDefault")->isEnabled());
        pick(form, "lstDefaults", QStringLiteral("DS"));
        click(form, "cmdAddDefault");
        QVERIFY(child<QPushButton>(form, "cmdRemAllDefault")->isEnabled());
        click(form, "cmdSave");
    });
    // Save writes the new rows into both copies.
    QCOMPARE(get(kSaved + QLatin1String("\\Width"), QStringLiteral("Rows")), QStringLiteral("DS"));
    QCOMPARE(get(kWorking + QLatin1String("\\Width"), QStringLiteral("Rows")),
             QStringLiteral("DS"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_FormInspectionSettings::acceptWithoutColumnsPageWritesNoColumns()
{
    // A Limit list written by another program that the editor would not write back so.
    put(kWorking + QLatin1String("\\Columns"), QStringLiteral("Limit"), QStringLiteral("Q, O"));
    // Accept without showing the columns page leaves the unknown Q in the Limit value.
    operate([](FormInspectionSettings *form) { click(form, "cmdAccept"); });
    QCOMPARE(get(kWorking + QLatin1String("\\Columns"), QStringLiteral("Limit")),
             QStringLiteral("Q, O"));
    // Shown, the page writes what it shows.
    operate([](FormInspectionSettings *form) {
        // Index 1 is the columns page, and the wait lasts until its combo is visible.
        child<QTabWidget>(form, "tabMain")->setCurrentIndex(1);
        QTRY_VERIFY(child<QWidget>(form, "cboColumns")->isVisible());
        click(form, "cmdAccept");
    });
    // Once shown, the page writes what it holds, and the unknown Q is dropped.
    QCOMPARE(get(kWorking + QLatin1String("\\Columns"), QStringLiteral("Limit")),
             QStringLiteral("O"));
}

void tst_FormInspectionSettings::defaultThenAccept_data()
{
    QTest::addColumn<bool>("columnsShown");
    QTest::newRow("rows only") << false;
    QTest::newRow("columns shown") << true;
}

void tst_FormInspectionSettings::defaultThenAccept()
{
    QFETCH(bool, columnsShown);
    put(kWorking + QLatin1String("\\Circle"), QStringLiteral("Rows"), QStringLiteral("X, RO"));
    put(kWorking + QLatin1String("\\Columns"), QStringLiteral("Bilateral"), QStringLiteral("A"));
    operate([columnsShown](FormInspectionSettings *form) {
        chooseType(form, "Circle");
        // An edit that Default drops.
        click(form, "cmdRemAllDefault");
        if (columnsShown) {
            child<QTabWidget>(form, "tabMain")->setCurrentIndex(1);
            // Before Default, the page shows the Bilateral value stored in the working copy.
            QCOMPARE(codes(child<QListWidget>(form, "lstSelectedVariables")), QStringList{"A"});
        }
        // Default must leave the dialog open.
        click(form, "cmdDefault");
        QVERIFY(form->isVisible());
        if (columnsShown) {
            // Default loads the bilateral list from the saved defaults.
            QCOMPARE(codes(child<QListWidget>(form, "lstSelectedVariables")),
                     (QStringList{"N", "A", "P", "M", "D", "O"}));
        }
        child<QTabWidget>(form, "tabMain")->setCurrentIndex(0);
        // After Default, the feature combo is back at its first entry.
        QCOMPARE(child<QComboBox>(form, "cboFeatureType")->currentIndex(), 0);
        chooseType(form, "Circle");
        // Circle now shows the saved defaults' list with plane axes, and the active-plane box is
        // checked.
        QCOMPARE(codes(child<QListWidget>(form, "lstSelectedDefaults")),
                 (QStringList{"1", "2", "DI", "RO"}));
        QVERIFY(child<QCheckBox>(form, "chkActivePlane")->isChecked());
        click(form, "cmdAccept");
    });
    QCOMPARE(get(kWorking + QLatin1String("\\Circle"), QStringLiteral("Rows")),
             QStringLiteral("1, 2, DI, RO"));
    // Bilateral is written only when the columns page was shown; otherwise the stored A stays.
    QCOMPARE(get(kWorking + QLatin1String("\\Columns"), QStringLiteral("Bilateral")),
             columnsShown ? QStringLiteral("N, A, P, M, D, O") : QStringLiteral("A"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_FormInspectionSettings::activePlaneSwap()
{
    put(kWorking + QLatin1String("\\Ellipse"), QStringLiteral("Rows"), QStringLiteral("DI, Y, A"));
    operate([](FormInspectionSettings *form) {
        chooseType(form, "Point");
        // Point has no active-plane option, so the box is hidden.
        QVERIFY(!child<QCheckBox>(form, "chkActivePlane")->isVisible());
        chooseType(form, "Ellipse");
        auto *box = child<QCheckBox>(form, "chkActivePlane");
        QVERIFY(box->isVisible());
        QVERIFY(!box->isChecked());
        auto *available = child<QListWidget>(form, "lstDefaults");
        QVERIFY(codes(available).contains(QStringLiteral("X")));
        QVERIFY(!codes(available).contains(QStringLiteral("1")));
        // The click at half the box's height from its left edge lands on the check indicator
        // rather than on the label text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        QVERIFY(box->isChecked());
        // Checking the box turns the chosen Y into 2 in the same place.
        QCOMPARE(codes(child<QListWidget>(form, "lstSelectedDefaults")),
                 (QStringList{"DI", "2", "A"}));
        QVERIFY(codes(available).contains(QStringLiteral("1")));
        QVERIFY(codes(available).contains(QStringLiteral("3")));
        for (const char *code : {"X", "Y", "Z", "2"})
            QVERIFY2(!codes(available).contains(QLatin1String(code)), code);
        click(form, "cmdAccept");
    });
    QCOMPARE(get(kWorking + QLatin1String("\\Ellipse"), QStringLiteral("Rows")),
             QStringLiteral("DI, 2, A"));
}

void tst_FormInspectionSettings::blankRepeatedSeventhRefused()
{
    operate([this](FormInspectionSettings *form) {
        child<QTabWidget>(form, "tabMain")->setCurrentIndex(1);
        // Showing the columns page puts the focus on its combo.
        QVERIFY(child<QComboBox>(form, "cboColumns")->hasFocus());
        click(form, "cmdRemAllVariables");
        // Six blank columns are taken without any message box.
        for (int i = 0; i < 6; ++i) {
            pick(form, "lstVariables", QStringLiteral("B"));
            click(form, "cmdAddVariables");
        }
        QVERIFY(m_fixture->boxes.isEmpty());
        // B is still offered; a seventh column is not taken.
        pick(form, "lstVariables", QStringLiteral("B"));
        // The seventh add raises one box with resource texts 42376 and 42050, and the list stays
        // at six.
        click(form, "cmdAddVariables");
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42376));
        QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42050));
        QCOMPARE(child<QListWidget>(form, "lstSelectedVariables")->count(), 6);
        QVERIFY(!child<QPushButton>(form, "cmdAddVariables")->isEnabled());
        // The limit columns keep their own list.
        auto *kind = child<QComboBox>(form, "cboColumns");
        // Index 1 of the columns combo is the limit list, which keeps its own entries.
        kind->setCurrentIndex(1);
        QCOMPARE(codes(child<QListWidget>(form, "lstSelectedVariables")),
                 (QStringList{"A", "P", "M", "O", "B"}));
        click(form, "cmdAccept");
    });
    QCOMPARE(get(kWorking + QLatin1String("\\Columns"), QStringLiteral("Bilateral")),
             QStringLiteral("B, B, B, B, B, B"));
    QCOMPARE(get(kWorking + QLatin1String("\\Columns"), QStringLiteral("Limit")),
             QStringLiteral("A, P, M, O, B"));
}

void tst_FormInspectionSettings::minPoints()
{
    operate([this](FormInspectionSettings *form) {
        auto *field = child<QLineEdit>(form, "txtMinPoints");
        chooseType(form, "Point");
        // For Point both the field and its label are disabled.
        QVERIFY(!field->isEnabled());
        QVERIFY(!child<QWidget>(form, "lblMinPoints")->isEnabled());
        chooseType(form, "Cone");
        QVERIFY(field->isEnabled());
        QCOMPARE(field->text(), QStringLiteral("8"));
        QTest::mouseClick(field, Qt::LeftButton);
        // A click into the field selects all its text, so typing replaces the 8.
        QCOMPARE(field->selectedText(), QStringLiteral("8"));
        QTest::keyClicks(field, QStringLiteral("5x"));
        // The x is not taken: the field keeps only digits.
        QCOMPARE(field->text(), QStringLiteral("5"));
        // Leaving the field with a number below the least minimum is refused.
        QTest::keyClick(field, Qt::Key_Tab);
        // The refusal box comes from resource 42377 filled with the type name and its least
        // minimum of 6, and it carries the window's title.
        QTRY_COMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text,
                 modStringRes::FormatResourceString(42377, {QStringLiteral("Cone"), 6}));
        QCOMPARE(m_fixture->boxes[0].title, form->windowTitle());
        // Focus returns to the field, and the refused text is kept.
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->text(), QStringLiteral("5"));
        // Accept checks it too and stays open.
        click(form, "cmdAccept");
        // Accept raises a second box and keeps the dialog open.
        QCOMPARE(m_fixture->boxes.size(), 2);
        QVERIFY(form->isVisible());
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("6"));
        // 6 is accepted: the final count of two boxes shows no further refusal.
        QTest::keyClick(field, Qt::Key_Tab);
        // The Sphere's field emptied: no minimum at all, and no refusal.
        chooseType(form, "Sphere");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), QString());
        click(form, "cmdAccept");
        QVERIFY(!form->isVisible());
    });
    // The emptied Sphere field and the accepted Cone value raised no third box.
    QCOMPARE(m_fixture->boxes.size(), 2);
    QCOMPARE(get(kWorking + QLatin1String("\\Cone"), QStringLiteral("MinPoints")),
             QStringLiteral("6"));
    QCOMPARE(get(kWorking + QLatin1String("\\Sphere"), QStringLiteral("MinPoints")), QString());
}

// On a touch screen a click into the field opens the keypad; Cancel there keeps the text.
void tst_FormInspectionSettings::minPointsByKeypad()
{
    // The Touchscreen setting makes a click on the field open the keypad.
    put(QStringLiteral("Ortavo\\Settings"), QStringLiteral("Touchscreen"), QStringLiteral("true"));
    operate([](FormInspectionSettings *form) {
        chooseType(form, "Cylinder");
        auto *field = child<QLineEdit>(form, "txtMinPoints");
        const auto keypad = [form] {
            // The keypad is whatever modal widget is active other than the form; the lambda
            // returns null while the form itself is active.
            QWidget *w = QApplication::activeModalWidget();
            return w != form ? qobject_cast<QDialog *>(w) : nullptr;
        };
        // The keypad is waited for and worked by the second callable, while the third clicks the
        // field and waits until the keypad has closed with 12 in the field.
        ModalTest::operate(
                keypad,
                [](QDialog *pad) {
                    QTest::keyClicks(pad, QStringLiteral("12"));
                    QTest::keyClick(pad, Qt::Key_Return);
                },
                [&] {
                    QTest::mouseClick(field, Qt::LeftButton);
                    QTRY_VERIFY(keypad() == nullptr && field->text() == QLatin1String("12"));
                });
        bool cancelled = false;
        // Escape closes the keypad, and the field keeps 12.
        ModalTest::operate(
                keypad,
                [&cancelled](QDialog *pad) {
                    QTest::keyClick(pad, Qt::Key_Escape);
                    cancelled = true;
                },
                [&] {
                    QTest::mouseClick(field, Qt::LeftButton);
                    QTRY_VERIFY(cancelled && keypad() == nullptr);
                });
        QCOMPARE(field->text(), QStringLiteral("12"));
        QVERIFY(form->isVisible());
        click(form, "cmdAccept");
    });
    QCOMPARE(get(kWorking + QLatin1String("\\Cylinder"), QStringLiteral("MinPoints")),
             QStringLiteral("12"));
}

void tst_FormInspectionSettings::failingSaveKeepsDialogOpen()
{
    // The saved Line rows are read before the edit, so the final check shows a real change.
    const QString before = get(kSaved + QLatin1String("\\Line"), QStringLiteral("Rows"));
    operate([this](FormInspectionSettings *form) {
        chooseType(form, "Line");
        click(form, "cmdRemAllDefault");
        pick(form, "lstDefaults", QStringLiteral("I"));
        click(form, "cmdAddDefault");
        // Writes of Rows values now fail.
        QVERIFY(failWritesOf(QStringLiteral("Rows")));
        click(form, "cmdSave");
        QCOMPARE(m_fixture->boxes.size(), 1);
        // The failed save raises one box whose text starts with resource text 42652, and the
        // dialog stays open.
        QVERIFY(m_fixture->boxes[0].text.startsWith(ShellFixture::text(42652)));
        QVERIFY(form->isVisible());
        // After the failure, the saved and working Line rows still read the same.
        QCOMPARE(get(kSaved + QLatin1String("\\Line"), QStringLiteral("Rows")),
                 get(kWorking + QLatin1String("\\Line"), QStringLiteral("Rows")));
        allowWrites();
        // With writes allowed again, the same save succeeds and closes the dialog.
        click(form, "cmdSave");
        QVERIFY(!form->isVisible());
    });
    QVERIFY(before != QLatin1String("I"));
    QCOMPARE(get(kSaved + QLatin1String("\\Line"), QStringLiteral("Rows")), QStringLiteral("I"));
    QCOMPARE(get(kWorking + QLatin1String("\\Line"), QStringLiteral("Rows")), QStringLiteral("I"));
}

void tst_FormInspectionSettings::missingKeysOneMessage_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("columnsPage");
    QTest::newRow("feature key") << "Cone" << false;
    QTest::newRow("columns") << "Columns" << true;
    QTest::newRow("working copy") << "" << false;
}

void tst_FormInspectionSettings::missingKeysOneMessage()
{
    QFETCH(QString, removed);
    QFETCH(bool, columnsPage);
    RegEntry reg;
    // An empty removed deletes the whole working copy from the user key; otherwise the named
    // subkey is deleted.
    reg.OpenKey(removed.isEmpty() ? kUser : kWorking);
    reg.DeleteKey(removed.isEmpty() ? QStringLiteral("InspectionDefaults") : removed);
    // The path the single message must name.
    const QString named = removed.isEmpty() ? kWorking : kWorking + u'\\' + removed;
    operate([&](FormInspectionSettings *form) {
        // The Columns case shows the columns page before counting, since that is where the columns
        // are loaded.
        if (columnsPage)
            child<QTabWidget>(form, "tabMain")->setCurrentIndex(1);
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text, modStringRes::FormatResourceString(42650, {named}));
        // reject closes the dialog without saving.
        form->reject();
    });
}

void tst_FormInspectionSettings::cancelWritesNothing()
{
    operate([](FormInspectionSettings *form) {
        chooseType(form, "Angle");
        click(form, "cmdRemAllDefault");
        click(form, "cmdCancel");
    });
    // After Cancel, the Angle rows still read "A" as stored.
    QCOMPARE(get(kWorking + QLatin1String("\\Angle"), QStringLiteral("Rows")), QStringLiteral("A"));
}

int main(int argc, char **argv)
{
    // A QApplication is created here rather than through QTEST_GUILESS_MAIN, because the tests
    // show widgets.
    QApplication app(argc, argv);
    tst_FormInspectionSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_forminspectionsettings.moc"
