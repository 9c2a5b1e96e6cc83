/*
 * Drives FormSelectPart, FormSelectDrive and the part import and export commands against a
 * temporary repository on disk, with FakeProjects recording every call the dialog makes to the
 * project manager and throwing on request. init points the RepositoryRoot and QuickTeach settings
 * at a fresh temporary folder and clears the fake's lists; cleanup removes both. The helpers build
 * part folders as a partinfo.ini plus named files, read the tree and list back as text, and click
 * nodes and rows. operate shows the dialog, waits for the first folder walk, runs a test's steps
 * inside the modal loop, rejects the dialog if it is still open and returns what SelectPart
 * returned.
 */
#include "dialogscript.h"
#include "formkeyboard.h"
#include "formselectdrive.h"
#include "formselectpart.h"
#include "keyboardentry.h"
#include "modaltest.h"
#include "partcommands.h"
#include "regstore.h"
#include "shellerror.h"
#include "shellfixture.h"
#include "storekeys.h"
#include "touchkey.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The part project manager as the dialog sees it: every call recorded; deleting removes the
// folder; any member can be made to fail.
class FakeProjects : public QObject
{
    Q_OBJECT

public:
    // A name is valid unless it is listed in refused; each call is logged with the name, so tests
    // can check which names were judged.
    Q_INVOKABLE bool ValidatePartName(const QString &sName)
    {
        calls << QStringLiteral("ValidatePartName ") + sName;
        return !refused.contains(sName);
    }
    // Remembers the folder for DeleteProject; the failure check comes after both the log and
    // m_open, so a failing open still records its call.
    Q_INVOKABLE void OpenProject(const QString &sFolder)
    {
        calls << QStringLiteral("OpenProject ") + sFolder;
        m_open = sFolder;
        fail("OpenProject");
    }
    // Expects a nonzero window handle; when not failing, it deletes the folder last opened, so
    // OpenProject must have been called first.
    Q_INVOKABLE void DeleteProject(qint32 hWnd)
    {
        calls << QStringLiteral("DeleteProject");
        QVERIFY(hWnd != 0);
        fail("DeleteProject");
        QVERIFY(QDir(m_open).removeRecursively());
    }
    // Logs folder, name and the flag as a number, e.g. "PrintTamProject /r/Flange Flange 0" when
    // bDefault is false.
    Q_INVOKABLE void PrintTamProject(const QString &sFolder, const QString &sName, bool bDefault)
    {
        calls << QStringLiteral("PrintTamProject %1 %2 %3").arg(sFolder, sName).arg(bDefault);
        fail("PrintTamProject");
    }

    QStringList calls;
    // Names ValidatePartName rejects.
    QStringList refused;
    // Member that throws when called; empty means none throws.
    QString failing;
    // Error number carried by the thrown ShellError; init does not reset it.
    int failNumber = 1002;

private:
    // Throws only when failing equals the member's name, with source "FakeProjects." plus that
    // name and a fixed message the tests look for.
    void fail(const char *member)
    {
        if (failing == QLatin1String(member))
            throw ShellError(failNumber,
                             QStringLiteral("FakeProjects.") + failing,
                             QStringLiteral("The part is gone."));
    }
    QString m_open;
};

// Creates missing parent folders first; a file that cannot be opened is skipped silently.
void putFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// A part program folder: partinfo.ini naming the part and the files asked for.
void makePart(const QString &folder, const QString &name, const QStringList &files = {})
{
    // For name "Flange" the file holds "[Part]\nName=Flange\n"; an empty name gives "Name=" with
    // nothing after it.
    putFile(folder + QLatin1String("/partinfo.ini"), "[Part]\nName=" + name.toUtf8() + "\n");
    for (const QString &file : files)
        putFile(folder + u'/' + file, "x");
}

void setSetting(const QString &name, const QString &value)
{
    RegEntry reg;
    reg.CreateKey(StoreKeys::settings);
    reg.SetString(name, value);
}

// Depth-first list of a node's descendants as slash-joined paths, each parent before its children:
// a child A with child B gives "A", "A/B".
QStringList nodeTexts(const QTreeWidgetItem *node, const QString &prefix = QString())
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i) {
        const QString text = prefix + node->child(i)->text(0);
        texts << text << nodeTexts(node->child(i), text + u'/');
    }
    return texts;
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Looks a control up by object name; a missing one is reported with a warning and returned as
// null.
template<typename T = QPushButton>
T *control(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

// Follows a slash-separated path of captions from the tree's top item; if several children match,
// the last wins, and any unmatched step makes the result null.
QTreeWidgetItem *node(QWidget *form, const QString &path)
{
    auto *tree = control<QTreeWidget>(form, "tvMain");
    QTreeWidgetItem *item = tree->topLevelItem(0);
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; item && i < item->childCount(); ++i) {
            if (item->child(i)->text(0) == part)
                next = item->child(i);
        }
        item = next;
    }
    return item;
}

// Clicks a tree node or a list row as the operator does.
void clickNode(QWidget *form, const QString &path)
{
    auto *tree = control<QTreeWidget>(form, "tvMain");
    QTreeWidgetItem *item = node(form, path);
    QVERIFY2(item, qPrintable(path));
    // Scrolls first so the item's rectangle is on screen, then waits for the walk the click starts
    // to end.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QTRY_VERIFY(!static_cast<FormSelectPart *>(form)->isBusy());
}

void clickPart(QWidget *form, const QString &text)
{
    auto *list = control<QListWidget>(form, "lvParts");
    // Exactly one row may match the text, so a duplicated or missing part fails here.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    list->scrollToItem(found.first());
    QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// The first walk is done once the single top item exists and the form is no longer busy.
void waitForWalk(QWidget *form)
{
    QTRY_VERIFY(control<QTreeWidget>(form, "tvMain")->topLevelItemCount() == 1);
    QTRY_VERIFY(!static_cast<FormSelectPart *>(form)->isBusy());
}

// Types the text on the on-screen keyboard once it is up, and presses ENTER.
void answerKeyboard(const QString &text)
{
    // Queued before the click that opens the keyboard; it waits for a modal FormKeyboard, sets the
    // text directly and clicks the TouchKey whose Tag is the Enter command word.
    QTimer::singleShot(0, [text] {
        FormKeyboard *keyboard = nullptr;
        QTRY_VERIFY((keyboard = qobject_cast<FormKeyboard *>(QApplication::activeModalWidget())));
        QVERIFY(QTest::qWaitForWindowActive(keyboard));
        keyboard->findChild<QLineEdit *>(QStringLiteral("txtValue"))->setText(text);
        const QString enter = KeyboardEntry::CommandWord(KeyboardEntry::Command::Enter);
        for (TouchKey *key : keyboard->findChildren<TouchKey *>()) {
            if (key->property("Tag").toString() == enter) {
                QTest::mouseClick(key, Qt::LeftButton);
                return;
            }
        }
        QFAIL("no ENTER key");
    });
}

// Shows the dialog, lets act work it once the first walk is done, then closes what is left.
template<typename Act>
QString operate(FormSelectPart &form, Act act)
{
    // Runs inside SelectPart's loop; rejecting whatever act leaves open makes SelectPart return.
    QTimer::singleShot(0, &form, [&form, act] {
        QVERIFY(QTest::qWaitForWindowActive(&form));
        waitForWalk(&form);
        act(&form);
        if (form.isVisible())
            form.done(QDialog::Rejected);
    });
    return form.SelectPart();
}

} // namespace

class tst_FormSelectPart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void partFolders_data();
    void partFolders();
    void linksStayInside();
    void rootWithTrailingSeparators();
    void missingRoot();
    void unreadableEntries();
    void mustExist_data();
    void mustExist();
    void nameBox_data();
    void nameBox();
    void cancelDuringFirstWalk();
    void quickTeachNotDeleted_data();
    void quickTeachNotDeleted();
    void deleteQuestions_data();
    void deleteQuestions();
    void deleteFails();
    void printFails();
    void printListCancelled();
    void newFolder_data();
    void newFolder();
    void driveChoice_data();
    void driveChoice();
    void driveListedAndBack();
    void importCancelledSilently();

private:
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    // Lives across tests; init clears its calls, refused names and failing member, but failNumber
    // keeps whatever a test set.
    FakeProjects m_projects;
};

void tst_FormSelectPart::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    // The repository is a Parts folder inside the temporary directory, so tests can check that
    // nothing appears beside it.
    m_root = m_dir->filePath(QStringLiteral("Parts"));
    QDir().mkpath(m_root);
    setSetting(QStringLiteral("RepositoryRoot"), m_root);
    // The quick-teach folder lies inside the repository; quickTeachNotDeleted builds a part there.
    setSetting(QStringLiteral("QuickTeach"), m_root + QLatin1String("/QuickTeach"));
    setSetting(QStringLiteral("Touchscreen"), QStringLiteral("false"));
    m_projects.calls.clear();
    m_projects.refused.clear();
    m_projects.failing.clear();
}

void tst_FormSelectPart::cleanup()
{
    m_dir.reset();
    m_fixture.reset();
}

void tst_FormSelectPart::partFolders_data()
{
    QTest::addColumn<bool>("exeRequired");
    QTest::addColumn<bool>("sourceRequired");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("parts");
    // Flange has exe and source, Cover only source, Bracket only exe, Blank an empty name.
    QTest::newRow("nothing required") << false << false << QStringList{"Blank", "Drawings"}
                                      << QStringList{"Bracket", "Cover", "Flange"};
    // A folder that is no part shows its own folders.
    QTest::newRow("exe required") << true << false
                                  << QStringList{"Blank", "Cover", "Cover/Reports", "Drawings"}
                                  << QStringList{"Bracket", "Flange"};
    // Bracket has no .vbp, so under a source requirement it is a plain folder in the tree, with no
    // subfolders after it.
    QTest::newRow("source required") << false << true << QStringList{"Blank", "Bracket", "Drawings"}
                                     << QStringList{"Cover", "Flange"};
    // Only Flange has both files, so Bracket and Cover both drop to the tree, Cover bringing its
    // Reports folder.
    QTest::newRow("both required")
            << true << true << QStringList{"Blank", "Bracket", "Cover", "Cover/Reports", "Drawings"}
            << QStringList{"Flange"};
}

void tst_FormSelectPart::partFolders()
{
    QFETCH(bool, exeRequired);
    QFETCH(bool, sourceRequired);
    QFETCH(QStringList, tree);
    QFETCH(QStringList, parts);
    makePart(m_root + "/Flange", "Flange", {"Flange.exe", "Flange.vbp"});
    makePart(m_root + "/Cover", "Cover", {"Cover.vbp"});
    makePart(m_root + "/Bracket", "Bracket", {"Bracket.exe"});
    // An empty Name keeps Blank out of the part list in every row; it shows as a folder instead.
    makePart(m_root + "/Blank", "");
    // A part's own folders and hidden folders never show.
    QDir().mkpath(m_root + "/Flange/Reports/2024");
    QDir().mkpath(m_root + "/Cover/Reports");
    QDir().mkpath(m_root + "/Drawings");
    QDir().mkpath(m_root + "/.zelk-import-1/Hidden");
    makePart(m_root + "/.Secret", "Secret");
    // A plain file, left out of both the tree and the list.
    putFile(m_root + "/notes.txt", "not a folder");

    FormSelectPart form(&m_projects);
    form.ExeRequired = exeRequired;
    form.SourceRequired = sourceRequired;
    form.ValidateName = false;
    operate(form, [&](QWidget *f) {
        auto *view = control<QTreeWidget>(f, "tvMain");
        // The top node's caption is resource 40097 whatever the root path; the list is sorted
        // before comparing, so walk order does not matter.
        QCOMPARE(view->topLevelItem(0)->text(0), ShellFixture::text(40097));
        QCOMPARE(nodeTexts(view->topLevelItem(0)), tree);
        QStringList listed = itemTexts(control<QListWidget>(f, "lvParts"));
        listed.sort();
        QCOMPARE(listed, parts);
        // Folder is the repository root itself after the first walk.
        QCOMPARE(form.Folder(), m_root);
    });
}

void tst_FormSelectPart::linksStayInside()
{
    // A link back to an ancestor, one to a sibling and one out of the repository.
    QTemporaryDir outside;
    makePart(outside.path() + "/Stranger", "Stranger");
    makePart(m_root + "/A/B/Gear", "Gear");
    // Loop points from A/B back to A, Shortcut from the root to A/B, Away out of the repository,
    // and Dangling to a folder that does not exist.
    QVERIFY(QFile::link(m_root + "/A", m_root + "/A/B/Loop"));
    QVERIFY(QFile::link(m_root + "/A/B", m_root + "/Shortcut"));
    QVERIFY(QFile::link(outside.path(), m_root + "/A/Away"));
    QVERIFY(QFile::link(m_root + "/Missing", m_root + "/Dangling"));

    FormSelectPart form(&m_projects);
    form.ValidateName = false;
    operate(form, [&](QWidget *f) {
        const QStringList tree = nodeTexts(control<QTreeWidget>(f, "tvMain")->topLevelItem(0));
        QVERIFY2(!tree.join(u',').contains(QLatin1String("Away")), qPrintable(tree.join(u',')));
        QVERIFY(!tree.contains(QStringLiteral("Dangling")));
        // Each directory once: B under A, and the loop back to A is not walked again.
        QCOMPARE(tree.filter(QRegularExpression(QStringLiteral("(^|/)B$"))).size()
                         + tree.filter(QStringLiteral("Shortcut")).size(),
                 1);
        // Loop itself may be listed, but nothing below it is walked.
        QVERIFY(!tree.join(u',').contains(QLatin1String("Loop/")));
        clickNode(f, QStringLiteral("A/B"));
        QCOMPARE(itemTexts(control<QListWidget>(f, "lvParts")), QStringList{"Gear"});
    });
    // Following links must not touch the outside folder; its part file is still there after the
    // dialog closes.
    QVERIFY(QFileInfo::exists(outside.path() + "/Stranger/partinfo.ini"));
}

void tst_FormSelectPart::rootWithTrailingSeparators()
{
    makePart(m_root + "/Flange", "Flange");
    // Three trailing slashes are appended; the list row's stored path and Folder come back without
    // them, e.g. the root plus "/Flange".
    setSetting(QStringLiteral("RepositoryRoot"), m_root + QLatin1String("///"));
    FormSelectPart form(&m_projects);
    form.ValidateName = false;
    operate(form, [&](QWidget *f) {
        auto *list = control<QListWidget>(f, "lvParts");
        QCOMPARE(itemTexts(list), QStringList{"Flange"});
        QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), m_root + "/Flange");
        QCOMPARE(form.Folder(), m_root);
    });
}

void tst_FormSelectPart::missingRoot()
{
    // The root does not exist: the tree shows only its top node, Cancel stays usable, the folder
    // is not created and no box is shown.
    setSetting(QStringLiteral("RepositoryRoot"), m_root + QLatin1String("/Nowhere"));
    FormSelectPart form(&m_projects);
    operate(form, [&](QWidget *f) {
        auto *tree = control<QTreeWidget>(f, "tvMain");
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        QCOMPARE(control<QListWidget>(f, "lvParts")->count(), 0);
        QVERIFY(control(f, "cmdCancel")->isEnabled());
    });
    QVERIFY(!QFileInfo::exists(m_root + "/Nowhere"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_FormSelectPart::unreadableEntries()
{
    // Root ignores permission bits, so Locked cannot be made unreadable there.
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    makePart(m_root + "/Locked/Inner", "Inner");
    makePart(m_root + "/Open", "Open");
    // With every permission removed, Locked is unreadable; its part Inner is left out silently
    // while Open is still listed.
    QFile::setPermissions(m_root + "/Locked", QFileDevice::Permissions());
    FormSelectPart form(&m_projects);
    form.ValidateName = false;
    operate(form, [&](QWidget *f) {
        QCOMPARE(itemTexts(control<QListWidget>(f, "lvParts")), QStringList{"Open"});
    });
    // Owner rights are restored so the temporary directory can delete Locked afterwards.
    QFile::setPermissions(m_root + "/Locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_FormSelectPart::mustExist_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // Under MustExist a part's folder must match its name: a part Flange in "Flange Rev B" is
    // refused with a box.
    QTest::newRow("folder named like the part") << "Flange"
                                                << "Flange" << true;
    QTest::newRow("folder named otherwise") << "Flange Rev B"
                                            << "Flange" << false;
}

void tst_FormSelectPart::mustExist()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    makePart(m_root + u'/' + folder, name);
    FormSelectPart form(&m_projects);
    form.MustExist = true;
    form.ValidateName = false;
    bool stayedOpen = false;
    const QString result = operate(form, [&](QWidget *f) {
        auto *txtName = control<QLineEdit>(f, "txtName");
        QVERIFY(!txtName->isEnabled());
        // With MustExist the name box is disabled, the new-folder button hidden and OK disabled
        // until a part is clicked.
        QVERIFY(control(f, "cmdFolder")->isHidden());
        QVERIFY(!control(f, "cmdOK")->isEnabled());
        clickPart(f, name);
        QCOMPARE(txtName->text(), name);
        QVERIFY(control(f, "cmdOK")->isEnabled());
        QTest::mouseClick(control(f, "cmdOK"), Qt::LeftButton);
        // A refused choice leaves the dialog open; operate then rejects it.
        stayedOpen = f->isVisible();
    });
    // An accepted part returns its name; a refused one shows box text 40119 titled 40096.
    QCOMPARE(stayedOpen, !accepted);
    if (accepted) {
        QCOMPARE(result, name);
        QVERIFY(m_fixture->boxes.isEmpty());
    } else {
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(40119));
        QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(40096));
    }
    QCOMPARE(form.Folder(), m_root);
    // Names are judged only when asked for.
    QVERIFY(m_projects.calls.filter(QStringLiteral("ValidatePartName")).isEmpty());
}

void tst_FormSelectPart::nameBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("okEnabled");
    // ValidatePartName refuses "#" and "Gear#": a refused single character is removed from the
    // box, while a refused longer name stays typed with OK off.
    QTest::newRow("one refused character") << "#"
                                           << "" << false;
    QTest::newRow("one accepted character") << "G"
                                            << "G" << true;
    QTest::newRow("refused longer name") << "Gear#"
                                         << "Gear#" << false;
    QTest::newRow("accepted name") << "Gear"
                                   << "Gear" << true;
}

void tst_FormSelectPart::nameBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(bool, okEnabled);
    m_projects.refused = QStringList{"#", "Gear#"};
    FormSelectPart form(&m_projects);
    form.MustExist = false;
    const QString result = operate(form, [&](QWidget *f) {
        auto *txtName = control<QLineEdit>(f, "txtName");
        QVERIFY(txtName->isEnabled());
        txtName->setFocus();
        // The fake logs each name judged; the full typed text must be among them.
        QTest::keyClicks(txtName, typed);
        QCOMPARE(txtName->text(), left);
        QCOMPARE(control(f, "cmdOK")->isEnabled(), okEnabled);
        if (okEnabled)
            QTest::mouseClick(control(f, "cmdOK"), Qt::LeftButton);
    });
    // Only an accepted name is returned; otherwise the dialog is rejected and SelectPart gives an
    // empty string.
    QCOMPARE(result, okEnabled ? typed : QString());
    QVERIFY(m_projects.calls.contains(QStringLiteral("ValidatePartName ") + typed));
}

void tst_FormSelectPart::cancelDuringFirstWalk()
{
    // Wide enough that the walk lets events run many times.
    for (int i = 0; i < 60; ++i) {
        for (int j = 0; j < 40; ++j)
            QDir().mkpath(QStringLiteral("%1/F%2/G%3").arg(m_root).arg(i).arg(j));
    }
    makePart(m_root + "/F59/Last", "Last");
    FormSelectPart form(&m_projects);
    form.ValidateName = false;
    bool pressed = false;
    // Polls every millisecond so Cancel is clicked while the first walk runs; operate is not used
    // because it waits for the walk to finish.
    QTimer poll;
    poll.setInterval(1);
    connect(&poll, &QTimer::timeout, &form, [&] {
        if (!pressed && form.isVisible() && form.isBusy()) {
            pressed = true;
            QTest::mouseClick(control(&form, "cmdCancel"), Qt::LeftButton);
            // Cancel disables itself at once while the walk winds down.
            QVERIFY(!control(&form, "cmdCancel")->isEnabled());
        }
    });
    poll.start();
    // Cancel during the walk also ends the dialog, with an empty result.
    QCOMPARE(form.SelectPart(), QString());
    QVERIFY(pressed);
    QVERIFY(!form.isVisible());
    // The walk stopped where Cancel found it.
    QVERIFY(!node(&form, QStringLiteral("F59/Last")));
}

void tst_FormSelectPart::quickTeachNotDeleted_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("named like its folder") << "QuickTeach";
    // The folder, not the name, makes the quick-teach part.
    QTest::newRow("named otherwise") << "Quick Teach";
}

void tst_FormSelectPart::quickTeachNotDeleted()
{
    QFETCH(QString, name);
    // The QuickTeach setting names this folder, so the part there can be printed but not deleted,
    // while Flange can be deleted.
    makePart(m_root + "/QuickTeach", name);
    makePart(m_root + "/Flange", "Flange");
    FormSelectPart form(&m_projects);
    form.MustExist = true;
    form.ValidateName = false;
    // SelectButton off hides OK; the delete, print and list buttons are turned on.
    form.SelectButton = false;
    form.DeleteProgramButton = true;
    form.PrintProgramButton = true;
    form.ListProgramsButton = true;
    operate(form, [&](QWidget *f) {
        QVERIFY(control(f, "cmdOK")->isHidden());
        clickPart(f, name);
        QVERIFY(!control(f, "cmdDelete")->isEnabled());
        QVERIFY(control(f, "cmdPrint")->isEnabled());
        clickPart(f, QStringLiteral("Flange"));
        QVERIFY(control(f, "cmdDelete")->isEnabled());
        clickPart(f, name);
        QVERIFY(!control(f, "cmdDelete")->isEnabled());
        // The fixture answers the print question with Yes; print is then called with bDefault
        // false, and no delete call is made.
        m_fixture->answer = modMessageBox::Yes;
        QTest::mouseClick(control(f, "cmdPrint"), Qt::LeftButton);
    });
    QCOMPARE(m_projects.calls.filter(QStringLiteral("Print")),
             QStringList{QStringLiteral("PrintTamProject %1/%2 %2 0").arg(m_root, name)});
    QVERIFY(m_projects.calls.filter(QStringLiteral("Delete")).isEmpty());
    QVERIFY(QFileInfo::exists(m_root + "/QuickTeach/partinfo.ini"));
}

void tst_FormSelectPart::deleteQuestions_data()
{
    // subfolders counts visible folders made in the part, answers feed the boxes in turn, and
    // questions is how many boxes appear: without subfolders there is one question, with any there
    // is a second, and a No at either keeps the part.
    QTest::addColumn<int>("subfolders");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("deleted");
    const int yes = modMessageBox::Yes;
    const int no = modMessageBox::No;
    QTest::newRow("none, yes") << 0 << QList<int>{yes} << 1 << true;
    QTest::newRow("none, no") << 0 << QList<int>{no} << 1 << false;
    QTest::newRow("one, yes yes") << 1 << QList<int>{yes, yes} << 2 << true;
    QTest::newRow("two, yes yes") << 2 << QList<int>{yes, yes} << 2 << true;
    QTest::newRow("two, yes no") << 2 << QList<int>{yes, no} << 2 << false;
}

void tst_FormSelectPart::deleteQuestions()
{
    QFETCH(int, subfolders);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, deleted);
    const QString part = m_root + "/Pumps/Housing";
    makePart(part, "Housing");
    makePart(m_root + "/Pumps/Cover", "Cover");
    for (int i = 0; i < subfolders; ++i)
        QDir().mkpath(QStringLiteral("%1/Reports%2").arg(part).arg(i));
    QDir().mkpath(part + "/.hidden"); // not counted
    QList<int> pending = answers;
    // Records each box's message label and title in the fixture and answers from the queue,
    // falling back to No once it runs dry.
    modMessageBox::SetAnswerer([&](frmMessageBox *box) {
        const auto *label = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
        m_fixture->boxes.append({label ? label->text() : QString(), box->windowTitle()});
        return qint16(pending.isEmpty() ? modMessageBox::No : pending.takeFirst());
    });
    FormSelectPart form(&m_projects);
    form.MustExist = true;
    form.ValidateName = false;
    form.SelectButton = false;
    form.DeleteProgramButton = true;
    operate(form, [&](QWidget *f) {
        // Housing sits in Pumps next to Cover, so deleting it leaves Cover alone in the list and
        // clears the name box.
        clickNode(f, QStringLiteral("Pumps"));
        clickPart(f, QStringLiteral("Housing"));
        QTest::mouseClick(control(f, "cmdDelete"), Qt::LeftButton);
        const QStringList left = deleted ? QStringList{"Cover"} : QStringList{"Cover", "Housing"};
        QCOMPARE(itemTexts(control<QListWidget>(f, "lvParts")), left);
        QCOMPARE(control<QLineEdit>(f, "txtName")->text().isEmpty(), deleted);
    });
    QCOMPARE(m_fixture->boxes.size(), questions);
    QCOMPARE(m_fixture->boxes[0].text,
             modStringRes::FormatResourceString(40121, {QStringLiteral("Housing"), part}));
    QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42178));
    // The second question's text depends on the count: resource 40128 for one subfolder, a
    // sentence with the number for two.
    if (subfolders == 1)
        QCOMPARE(m_fixture->boxes[1].text,
                 modStringRes::FormatResourceString(40128, {QStringLiteral("Housing")}));
    if (subfolders == 2)
        QCOMPARE(m_fixture->boxes[1].text,
                 QStringLiteral("There are 2 subfolders in Housing that will be deleted.  Do you "
                                "want to delete everything?"));
    // A deleted part's folder is removed by the fake's DeleteProject after OpenProject on that
    // folder; a kept part calls neither.
    QCOMPARE(QFileInfo::exists(part), !deleted);
    const QStringList calls = deleted ? QStringList{QStringLiteral("OpenProject ") + part,
                                                    QStringLiteral("DeleteProject")}
                                      : QStringList();
    QCOMPARE(m_projects.calls.filter(QStringLiteral("Project")), calls);
}

void tst_FormSelectPart::deleteFails()
{
    // Someone else removed the part meanwhile: the error is reported, the list stays.
    makePart(m_root + "/Flange", "Flange");
    // OpenProject throws, so DeleteProject never runs and the folder stays; box 0 is the Yes
    // question and box 1 the error, with the fake's message and its source in the title.
    m_projects.failing = QStringLiteral("OpenProject");
    m_fixture->answer = modMessageBox::Yes;
    FormSelectPart form(&m_projects);
    form.MustExist = true;
    form.ValidateName = false;
    form.DeleteProgramButton = true;
    operate(form, [&](QWidget *f) {
        clickPart(f, QStringLiteral("Flange"));
        QTest::mouseClick(control(f, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(itemTexts(control<QListWidget>(f, "lvParts")), QStringList{"Flange"});
        // No busy cursor is left set after the failure.
        QVERIFY(!QApplication::overrideCursor());
    });
    QCOMPARE(m_fixture->boxes.size(), 2);
    QCOMPARE(m_fixture->boxes[1].text, QStringLiteral("The part is gone."));
    QVERIFY(m_fixture->boxes[1].title.contains(QLatin1String("FakeProjects.OpenProject")));
}

void tst_FormSelectPart::printFails()
{
    makePart(m_root + "/Flange", "Flange");
    // The print question gets Yes, then PrintTamProject throws; box 1 is report 40124 naming the
    // part, not the fake's own message.
    m_projects.failing = QStringLiteral("PrintTamProject");
    m_projects.failNumber = 1004;
    m_fixture->answer = modMessageBox::Yes;
    FormSelectPart form(&m_projects);
    form.MustExist = true;
    form.ValidateName = false;
    form.PrintProgramButton = true;
    operate(form, [&](QWidget *f) {
        clickPart(f, QStringLiteral("Flange"));
        QTest::mouseClick(control(f, "cmdPrint"), Qt::LeftButton);
    });
    QCOMPARE(m_fixture->boxes.size(), 2);
    QCOMPARE(m_fixture->boxes[0].text,
             modStringRes::FormatResourceString(40123, {QStringLiteral("Flange")}));
    QCOMPARE(m_fixture->boxes[1].text,
             modStringRes::FormatResourceString(40124, {QStringLiteral("Flange")}));
    QCOMPARE(m_fixture->boxes[1].title, ShellFixture::text(42178));
}

void tst_FormSelectPart::printListCancelled()
{
    // The real folder object's print dialog, cancelled by the operator: no message.
    makePart(m_root + "/Flange", "Flange");
    m_fixture->answer = modMessageBox::Yes;
    FormSelectPart form(&m_projects);
    form.MustExist = true;
    form.ValidateName = false;
    form.ListProgramsButton = true;
    operate(form, [&](QWidget *f) {
        QVERIFY(control(f, "cmdList")->isEnabled());
        // The script rejects the one dialog the List button opens; done confirms it ran and
        // unexpected that no other dialog turned up.
        DialogScript script({DialogScript::reject()});
        QTest::mouseClick(control(f, "cmdList"), Qt::LeftButton);
        QVERIFY(script.done());
        QCOMPARE(script.unexpected(), 0);
    });
    // One box remains, message 40122 naming the root folder.
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, modStringRes::FormatResourceString(40122, {m_root}));
}

void tst_FormSelectPart::newFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("made");
    QTest::addColumn<qint32>("message");
    // Each row types a folder name on the keyboard: good names are made under Customers, an
    // existing name reports 40105 with its full path, names that would leave the folder or hold a
    // control character report 40140 with the typed text, and an empty answer makes nothing and
    // shows nothing.
    QTest::newRow("plain") << "Fixtures"
                           << "Fixtures" << 0;
    QTest::newRow("beyond ASCII") << QString::fromUtf8("Prüfteile")
                                  << QString::fromUtf8("Prüfteile") << 0;
    QTest::newRow("exists") << "Drawings"
                            << "" << 40105;
    QTest::newRow("parent path") << "../Escape"
                                 << "" << 40140;
    QTest::newRow("absolute") << "/tmp/zelk-escape"
                              << "" << 40140;
    QTest::newRow("dot dot") << ".."
                             << "" << 40140;
    QTest::newRow("control character") << "A\tB"
                                       << "" << 40140;
    QTest::newRow("empty answer") << ""
                                  << "" << 0;
}

void tst_FormSelectPart::newFolder()
{
    QFETCH(QString, typed);
    QFETCH(QString, made);
    QFETCH(qint32, message);
    QDir().mkpath(m_root + "/Customers/Drawings");
    FormSelectPart form(&m_projects);
    form.MustExist = false;
    form.ValidateName = false;
    // Entries beside the repository are noted first, so any folder created outside it shows up in
    // the comparison at the end.
    const QStringList before
            = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    operate(form, [&](QWidget *f) {
        clickNode(f, QStringLiteral("Customers"));
        QVERIFY(control(f, "cmdFolder")->isEnabled());
        // The keyboard answer is queued before the click that opens the keyboard.
        answerKeyboard(typed);
        QTest::mouseClick(control(f, "cmdFolder"), Qt::LeftButton);
        QTRY_VERIFY(!static_cast<FormSelectPart *>(f)->isBusy());
        auto *tree = control<QTreeWidget>(f, "tvMain");
        if (!made.isEmpty()) {
            // A new folder becomes the current tree node, with its full path stored in the item
            // and returned by Folder.
            QCOMPARE(tree->currentItem()->text(0), made);
            QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toString(),
                     m_root + "/Customers/" + made);
            QCOMPARE(form.Folder(), m_root + "/Customers/" + made);
        }
    });
    if (!made.isEmpty())
        QVERIFY(QFileInfo(m_root + "/Customers/" + made).isDir());
    // Customers holds Drawings alone, or Drawings and the new folder.
    QCOMPARE(QDir(m_root + "/Customers").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
             made.isEmpty() ? 1 : 2);
    // Nothing beside the repository.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/zelk-escape")));
    if (message == 0) {
        QVERIFY(m_fixture->boxes.isEmpty());
    } else {
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text,
                 message == 40105 ? modStringRes::FormatResourceString(
                         40105, {m_root + "/Customers/Drawings"})
                                  : modStringRes::FormatResourceString(40140, {typed}));
    }
}

void tst_FormSelectPart::driveChoice_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("drive");
    QTest::addColumn<QString>("expected"); // "first" = the first drive's mount point
    // With the repository option, OK or closing the box returns "*"; Cancel returns an empty
    // string in either mode; a drive followed by OK or close returns that drive's mount point.
    QTest::newRow("OK at once") << "ok" << false << "*";
    QTest::newRow("cancel") << "cancel" << false << "";
    QTest::newRow("drive, cancel") << "cancel" << true << "";
    QTest::newRow("drive, OK") << "ok" << true << "first";
    QTest::newRow("drive, close box") << "close" << true << "first";
    QTest::newRow("close box") << "close" << false << "*";
}

void tst_FormSelectPart::driveChoice()
{
    QFETCH(QString, how);
    QFETCH(bool, drive);
    QFETCH(QString, expected);
    // Rows that need a drive are skipped where none is mounted; "first" is replaced by the first
    // drive's mount point before the dialog opens.
    const QList<PartRules::Drive> drives = PartRules::mountedDrives();
    if (drive && drives.isEmpty())
        QSKIP("no drive mounted here");
    if (expected == QLatin1String("first"))
        expected = drives.first().mountPoint;
    FormSelectDrive form;
    const QString result = ModalTest::operate(
            &form,
            [&] {
                auto *list = form.findChild<QListWidget *>(QStringLiteral("drvSelect"));
                // The drive list starts disabled; choosing the drive option enables it with row 0
                // current.
                QVERIFY(!list->isEnabled());
                if (drive) {
                    QTest::mouseClick(form.findChild<QRadioButton *>(QStringLiteral("optDrive1")),
                                      Qt::LeftButton);
                    QVERIFY(list->isEnabled());
                    QCOMPARE(list->currentRow(), 0);
                }
                if (how == QLatin1String("close"))
                    form.close();
                else
                    QTest::mouseClick(
                            control(&form, how == QLatin1String("ok") ? "cmdOK" : "cmdCancel"),
                            Qt::LeftButton);
            },
            [&] { return form.SelectDrive(); });
    QCOMPARE(result, expected);
}

void tst_FormSelectPart::driveListedAndBack()
{
    // A drive roots the tree at its mount point (a whole disk: Cancel ends the walk and the
    // dialog); the repository comes back with "*".
    const QList<PartRules::Drive> drives = PartRules::mountedDrives();
    if (drives.isEmpty())
        QSKIP("no drive mounted here");
    makePart(m_root + "/Flange", "Flange");
    // Answers the drive dialog from within its loop: optionally picks the drive option and row 0,
    // queues whileWalking, then clicks OK.
    const auto choose = [](bool bDrive, std::function<void()> whileWalking) {
        QTimer::singleShot(0, [bDrive, whileWalking] {
            FormSelectDrive *drive = nullptr;
            QTRY_VERIFY(
                    (drive = qobject_cast<FormSelectDrive *>(QApplication::activeModalWidget())));
            QVERIFY(QTest::qWaitForWindowActive(drive));
            if (bDrive) {
                QTest::mouseClick(drive->findChild<QRadioButton *>(QStringLiteral("optDrive1")),
                                  Qt::LeftButton);
                auto *list = drive->findChild<QListWidget *>(QStringLiteral("drvSelect"));
                QTest::mouseClick(list->viewport(),
                                  Qt::LeftButton,
                                  {},
                                  list->visualItemRect(list->item(0)).center());
            }
            if (whileWalking)
                QTimer::singleShot(0, whileWalking);
            QTest::mouseClick(control(drive, "cmdOK"), Qt::LeftButton);
        });
    };
    FormSelectPart form(&m_projects);
    form.MustExist = true;
    form.ValidateName = false;
    form.ListProgramsButton = true;
    operate(form, [&](QWidget *f) {
        auto *tree = control<QTreeWidget>(f, "tvMain");
        // First the repository is chosen again: the tree keeps its captioned top node, Flange is
        // listed and List stays enabled.
        choose(false, {});
        QTest::mouseClick(control(f, "cmdSelectDrive"), Qt::LeftButton);
        QTRY_VERIFY(!form.isBusy());
        QCOMPARE(tree->topLevelItem(0)->text(0), ShellFixture::text(40097));
        QCOMPARE(itemTexts(control<QListWidget>(f, "lvParts")), QStringList{"Flange"});
        QVERIFY(control(f, "cmdList")->isEnabled());
        QString rootShown;
        QTimer poll;
        poll.setInterval(1);
        // Watches for a walk rooted at the first drive's mount point and clicks Cancel once,
        // recording the root it saw.
        connect(&poll, &QTimer::timeout, f, [&] {
            const QString root = tree->topLevelItem(0)->data(0, Qt::UserRole).toString();
            if (form.isBusy() && root == drives[0].mountPoint && rootShown.isEmpty()) {
                rootShown = root;
                QTest::mouseClick(control(f, "cmdCancel"), Qt::LeftButton);
            }
        });
        poll.start();
        choose(true, {});
        QTest::mouseClick(control(f, "cmdSelectDrive"), Qt::LeftButton);
        QTRY_VERIFY(!form.isBusy());
        poll.stop();
        // A small drive may be walked before Cancel finds it busy.
        if (f->isVisible())
            QCOMPARE(tree->topLevelItem(0)->text(0), drives[0].mountPoint);
        else
            QCOMPARE(rootShown, drives[0].mountPoint);
    });
}

void tst_FormSelectPart::importCancelledSilently()
{
    // The component's file dialog cancelled: no message; one that cannot be made: one report.
    RegEntry common;
    // RepositoryRoot is also written under the common key before the import and export commands
    // run.
    common.CreateKey(StoreKeys::common);
    common.SetString(QStringLiteral("RepositoryRoot"), m_root);
    makePart(m_root + "/Flange", "Flange");
    {
        DialogScript script({DialogScript::reject()});
        // The file dialog the import opens is rejected; if the script did not finish, the first
        // box's text is printed.
        modPartCommands::DispatchPartImport(1033);
        QVERIFY2(script.done(), qPrintable(m_fixture->boxes.value(0).text));
    }
    QVERIFY(m_fixture->boxes.isEmpty());
    {
        DialogScript script({DialogScript::reject()});
        modPartCommands::DispatchPartExport(1033);
        QVERIFY(script.done());
    }
    QVERIFY(m_fixture->boxes.isEmpty());
    RegStore &store = RegStore::instance();
    // Deleting this ClassesRoot key tree makes the next import unable to make its component, which
    // must give exactly one box.
    QVERIFY(store.deleteKeyTree(
            store.openKey(RegStore::ClassesRoot, QStringLiteral("ZarizaRuvuZE.export"))));
    modPartCommands::DispatchPartImport(1033);
    QCOMPARE(m_fixture->boxes.size(), 1);
}

// A plain test main, with no fixed screen size.
QTEST_MAIN(tst_FormSelectPart)
#include "tst_formselectpart.moc"
