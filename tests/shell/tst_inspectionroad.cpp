/*
 * Drives the feature default settings editor through the running shell: Road helpers open it from
 * the sidebar and tap its widgets by touch or by mouse, and the get helper reads the stored rows
 * back. kSaved holds the saved defaults and kWorking the working copy. Save writes both, and
 * Accept writes only the working copy. A restart makes the working copy anew from the saved one,
 * and a start after the saved key is deleted must still succeed without a box.
 */
#include "drawnbutton.h"
#include "formmain.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modstartup.h"
#include "regentry.h"
#include "roadtest.h"
#include "shellfixture.h"
#include "testscreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPointingDevice>

#include <functional>
#include <memory>

namespace {

const QString kSaved = QStringLiteral("Ortavo\\User\\FeatureDefaultSettings");
const QString kWorking = QStringLiteral("Ortavo\\User\\InspectionDefaults");

// Returns "<no key>" when the key does not exist, so a missing key fails a comparison instead of
// matching an empty value.
QString get(const QString &key, const QString &name)
{
    RegEntry reg;
    if (!reg.TestKey(key))
        return QStringLiteral("<no key>");
    reg.OpenKey(key);
    return reg.GetString(name);
}

} // namespace

// The feature default settings on the running shell: the settings menu's third entry opens the
// editor by touch or by mouse, what it writes lands in the store, and the next start makes the
// working copy anew from the saved defaults.
class tst_InspectionRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveByTouch();
    void acceptByMouseThenRestart();
    void startWithoutSavedDefaults();

private:
    // Touches or clicks the entry with the code in a list.
    void tapItem(QDialog *dialog, const char *list, const QString &code, bool touch);

    std::unique_ptr<ShellFixture> m_fixture;
};

void tst_InspectionRoad::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    // Called before the shell starts, in every test of this class.
    ShellFixture::fastMachines();
    QVERIFY(Road::startShell());
}

void tst_InspectionRoad::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

// Matches rows by their Qt::UserRole code, not their shown text. The row is scrolled into view
// before its centre is taken, because the rectangle of a row out of view lies outside the
// viewport. The helper stops at the first match once it is selected, and the test fails if no row
// carries the code.
void tst_InspectionRoad::tapItem(QDialog *dialog, const char *list, const QString &code, bool touch)
{
    auto *l = dialog->findChild<QListWidget *>(QLatin1String(list));
    QVERIFY(l);
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->data(Qt::UserRole).toString() != code)
            continue;
        l->scrollToItem(l->item(i));
        const QPoint at = l->visualItemRect(l->item(i)).center();
        Road::tap(l->viewport(), touch, at);
        QTRY_VERIFY(l->item(i)->isSelected());
        return;
    }
    QFAIL(qPrintable(code + QLatin1String(" not offered")));
}

void tst_InspectionRoad::saveByTouch()
{
    // The lambda receives the open editor and works inside it; true makes every tap a touch,
    // matching the tapItem calls.
    Road::openFromSidebar(2, 2, true, [this](QDialog *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("cboFeatureType"));
        types->setCurrentIndex(types->findText(ShellFixture::text(40038))); // Plane
        // FM is moved out of the Plane defaults and PS is added, so the stored row below ends with
        // PS and has no FM.
        tapItem(dialog, "lstSelectedDefaults", QStringLiteral("FM"), true);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdRemDefault")), true);
        tapItem(dialog, "lstDefaults", QStringLiteral("PS"), true);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdAddDefault")), true);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdSave")), true);
    });
    QCOMPARE(get(kSaved + QLatin1String("\\Plane"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z, I, J, K, PS"));
    // Save has written the working copy as well as the saved defaults.
    QCOMPARE(get(kWorking + QLatin1String("\\Plane"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z, I, J, K, PS"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_InspectionRoad::acceptByMouseThenRestart()
{
    Road::openFromSidebar(2, 2, false, [this](QDialog *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("cboFeatureType"));
        types->setCurrentIndex(types->findText(ShellFixture::text(40088))); // Width
        // FM is added to the Width defaults by mouse, and then Accept is clicked instead of Save.
        tapItem(dialog, "lstDefaults", QStringLiteral("FM"), false);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdAddDefault")), false);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdAccept")), false);
    });
    QCOMPARE(get(kWorking + QLatin1String("\\Width"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z, DS, FM"));
    // Accept leaves the saved defaults as they were: "X, Y, Z, DS" without FM.
    QCOMPARE(get(kSaved + QLatin1String("\\Width"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z, DS"));
    // The next start makes the working copy anew from the saved defaults.
    modStartup::EndShell();
    QVERIFY(modStartup::StartShell());
    // After the restart the working copy equals the saved defaults again, so the FM added with
    // Accept is gone.
    QCOMPARE(get(kWorking + QLatin1String("\\Width"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z, DS"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

// Without saved defaults the shell still starts, without a box in the way, and the working copy
// stays as it was.
void tst_InspectionRoad::startWithoutSavedDefaults()
{
    // The shell is ended first, so the next start reads a store that no longer holds the saved
    // defaults.
    modStartup::EndShell();
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\User"));
    reg.DeleteKey(QStringLiteral("FeatureDefaultSettings"));
    QVERIFY(modStartup::StartShell());
    // Circle's working row keeps the value it had before the start.
    QCOMPARE(get(kWorking + QLatin1String("\\Circle"), QStringLiteral("Rows")),
             QStringLiteral("1, 2, DI, RO"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_InspectionRoad, 1024, 768)
#include "tst_inspectionroad.moc"
