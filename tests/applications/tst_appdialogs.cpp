/*
 * Drives the application add and remove dialogs and the file browse dialog as an operator would,
 * against a store reset to three demo entries before each test. Each test builds a dialog, runs it
 * modally through ModalTest and does its clicks, typing and touch input inside a callback while
 * the dialog is active. Afterwards it reads the store back with storedApplications. ShellFixture
 * records every message box shown and answers questions with its answer field, so tests count
 * boxes and compare their texts and titles. Store failures are injected with failWritesOf or an
 * SQLite trigger, and cleanup lifts the write fault before the fixture is dropped.
 */
#include "formappadd.h"
#include "formappremove.h"
#include "formkeyboard.h"
#include "formselectapp.h"
#include "keyboardentry.h"
#include "modaltest.h"
#include "regentry.h"
#include "regstore.h"
#include "shellfixture.h"
#include "storedapplications.h"
#include "storefault.h"
#include "storekeys.h"
#include "touchkey.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Ortavo\Applications holding exactly the entries.
void storeApplications(const StoredList &entries)
{
    // The old key is removed by opening its parent and deleting the child, so no entry from an
    // earlier test survives. This happens before the transaction starts.
    RegEntry reg;
    if (reg.TestKey(StoreKeys::applications)) {
        reg.OpenKey(QStringLiteral("Ortavo"));
        reg.DeleteKey(QStringLiteral("Applications"));
    }
    // The fresh entries are written in one transaction. A refused commit makes QVERIFY record a
    // failure and return from this helper.
    RegStore::Transaction tx(RegStore::instance());
    reg.CreateKey(StoreKeys::applications);
    for (const Stored &e : entries)
        writeApplication(e);
    QVERIFY(tx.commit());
}

// Writes the Touchscreen flag in the settings key. keyboardOnTouchScreen shows that a field click
// opens the on-screen keyboard only while this flag is true.
void setTouchScreen(bool bTouch)
{
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    reg.SetBoolean(QStringLiteral("Touchscreen"), bTouch);
}

// Looks a child up by object name. On a miss it logs that name and returns null, so the log shows
// which control a failing test could not find.
template<typename T>
T *control(QWidget *form, const char *name)
{
    auto *w = form->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

// Texts of all rows in display order, for comparing against an expected list.
QStringList items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Clicks the one row whose text matches exactly, and fails when there is no such row or more than
// one. Scrolling first keeps the row's rect inside the viewport, so the click lands on it even in
// long lists.
void clickRow(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    list->scrollToItem(found.first());
    QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Shows the dialog and works it through act once it is shown and active.
template<typename Form>
void operate(Form &form, const std::function<void(Form &)> &act)
{
    // The dialog's exec runs the modal loop, and act is handed the same dialog once it is shown.
    ModalTest::operate(
            &form,
            [&form, &act] { act(form); },
            [&form] { form.exec(); },
            ModalTest::LeftOpen::Closes);
}

// Works the browse dialog that clicking opener opens.
void browse(QWidget *opener, const std::function<void(FormSelectApp *)> &act)
{
    // The dialog is found as the active modal widget after opener is clicked, because the opening
    // dialog creates it itself.
    ModalTest::operate(
            [] { return qobject_cast<FormSelectApp *>(QApplication::activeModalWidget()); },
            act,
            [opener] { QTest::mouseClick(opener, Qt::LeftButton); });
}

// Three entries whose store order (App1 to App3) differs from their case-insensitive name order.
// This lets the sorted add list and the store-ordered remove list be told apart.
const StoredList kDemo{{"App1", "Text Editor", "/usr/bin/mousepad"},
                       {"App2", "calculator", "/usr/bin/galculator"},
                       {"App3", "PDF Viewer", "/usr/bin/evince"}};

} // namespace

// The add, remove and browse dialogs on the demo store, shown and active, worked as an operator
// does; message boxes are answered by the fixture.
class tst_AppDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addListsSortedAndAdds();
    void addEnabling_data();
    void addEnabling();
    void blankTextGetsNotice_data();
    void blankTextGetsNotice();
    void answerNoWritesNothing();
    void listClickFillsFields();
    void failedWriteKeepsTexts();
    void allNumbersTaken();
    void tooLongForStore();
    void caseDuplicatesReported_data();
    void caseDuplicatesReported();
    void keyboardOnTouchScreen_data();
    void keyboardOnTouchScreen();
    void browseToPartInfo();
    void browseCancelKeepsCommand();
    void browseFolderTree();
    void fingerScrollsFileList();
    void removeInStoreOrder();
    void failedRemoveKeepsEntry();

private:
    // Made fresh in init for each test and dropped in cleanup, so the recorded boxes start empty
    // in every test.
    std::unique_ptr<ShellFixture> m_fixture;
    // One temporary folder for the whole run, living as long as the test object. The browse tests
    // put their folders and files under it.
    QTemporaryDir m_files;
};

// Every question box is answered Yes unless a test changes the answer, and the store is reset to
// kDemo.
void tst_AppDialogs::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_fixture->answer = modMessageBox::Yes;
    storeApplications(kDemo);
}

void tst_AppDialogs::cleanup()
{
    // Lifts any write fault a test left, so the next init can rewrite the store.
    allowWrites();
    m_fixture.reset();
}

void tst_AppDialogs::addListsSortedAndAdds()
{
    FormAppAdd form;
    operate<FormAppAdd>(form, [this](FormAppAdd &f) {
        auto *list = control<QListWidget>(&f, "lstPrograms");
        // The list is sorted without regard to case: "calculator" comes before "PDF Viewer",
        // although by character code a lowercase letter would sort after capitals.
        QCOMPARE(items(list), QStringList({"calculator", "PDF Viewer", "Text Editor"}));
        auto *add = control<QPushButton>(&f, "cmdAdd");
        // Add stays disabled until both the name and the command hold text.
        QVERIFY(!add->isEnabled());
        QTest::keyClicks(control<QLineEdit>(&f, "txtAppName"), QStringLiteral("Archive"));
        QVERIFY(!add->isEnabled());
        QTest::keyClicks(control<QLineEdit>(&f, "txtAppCommand"),
                         QStringLiteral("file-roller \"$HOME/reports\""));
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        // The one box is the confirmation question, which names both texts and which the fixture
        // answers Yes.
        QCOMPARE(m_fixture->boxes.size(), 1);
        QVERIFY(m_fixture->boxes[0].text.contains(QLatin1String("Archive")));
        QVERIFY(m_fixture->boxes[0].text.contains(QLatin1String("file-roller \"$HOME/reports\"")));
        QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42140));
        // The new name joins the list at its sorted place.
        QCOMPARE(items(list), QStringList({"Archive", "calculator", "PDF Viewer", "Text Editor"}));
        // The texts stay; the name is taken now.
        QCOMPARE(control<QLineEdit>(&f, "txtAppName")->text(), QStringLiteral("Archive"));
        // Add disables again because "Archive" now matches an existing name.
        QVERIFY(!add->isEnabled());
        QVERIFY(f.isVisible());
    });
    // App1 to App3 are taken, so the new entry gets App4 and is fourth in store order.
    QCOMPARE(storedApplications().value(3),
             (Stored{"App4", "Archive", "file-roller \"$HOME/reports\""}));
}

// Rows cover a new name, a taken name, a taken name in other letter case (showing that the name
// check ignores case), and each text left empty.
void tst_AppDialogs::addEnabling_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("new") << "Viewer"
                         << "evince" << true;
    QTest::newRow("taken") << "PDF Viewer"
                           << "okular" << false;
    QTest::newRow("taken in other case") << "pdf VIEWER"
                                         << "okular" << false;
    QTest::newRow("no name") << ""
                             << "okular" << false;
    QTest::newRow("no command") << "Viewer"
                                << "" << false;
}

void tst_AppDialogs::addEnabling()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(bool, enabled);
    FormAppAdd form;
    operate<FormAppAdd>(form, [&](FormAppAdd &f) {
        QTest::keyClicks(control<QLineEdit>(&f, "txtAppCommand"), command);
        QTest::keyClicks(control<QLineEdit>(&f, "txtAppName"), name);
        QCOMPARE(control<QPushButton>(&f, "cmdAdd")->isEnabled(), enabled);
        // Enter presses Add only when it may.
        QTest::keyClick(&f, Qt::Key_Return);
        // When Enter acts, the single box is the question, answered Yes. Otherwise nothing is
        // asked.
        QCOMPARE(m_fixture->boxes.size(), enabled ? 1 : 0);
    });
    // An enabled add writes one entry beside the three demo ones.
    QCOMPARE(storedApplications().size(), enabled ? 4 : 3);
}

// Whitespace-only texts, put straight into the fields with setText.
void tst_AppDialogs::blankTextGetsNotice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::newRow("blank name") << "   "
                                << "evince";
    QTest::newRow("blank command") << "Viewer"
                                   << " \t";
}

void tst_AppDialogs::blankTextGetsNotice()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    FormAppAdd form;
    operate<FormAppAdd>(form, [&](FormAppAdd &f) {
        control<QLineEdit>(&f, "txtAppName")->setText(name);
        control<QLineEdit>(&f, "txtAppCommand")->setText(command);
        // The texts are not empty, so the click reaches the add code, which answers with a notice
        // instead of the question.
        QTest::mouseClick(control<QPushButton>(&f, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42138));
        QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42050));
        // The name field keeps the text as given, blanks included.
        QCOMPARE(control<QLineEdit>(&f, "txtAppName")->text(), name);
    });
    // Nothing is written.
    QCOMPARE(storedApplications(), kDemo);
}

void tst_AppDialogs::answerNoWritesNothing()
{
    // The question is answered No this time.
    m_fixture->answer = modMessageBox::No;
    FormAppAdd form;
    operate<FormAppAdd>(form, [](FormAppAdd &f) {
        control<QLineEdit>(&f, "txtAppName")->setText(QStringLiteral("Viewer"));
        control<QLineEdit>(&f, "txtAppCommand")->setText(QStringLiteral("okular"));
        QTest::mouseClick(control<QPushButton>(&f, "cmdAdd"), Qt::LeftButton);
        // Declining leaves Add enabled, as the name is still free.
        QVERIFY(control<QPushButton>(&f, "cmdAdd")->isEnabled());
    });
    // Only the question was shown, and the store is untouched.
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(storedApplications(), kDemo);
}

void tst_AppDialogs::listClickFillsFields()
{
    FormAppAdd form;
    operate<FormAppAdd>(form, [](FormAppAdd &f) {
        control<QLineEdit>(&f, "txtAppName")->setText(QStringLiteral("New"));
        // Clicking a row replaces what was typed with that entry's name and command.
        clickRow(control<QListWidget>(&f, "lstPrograms"), QStringLiteral("PDF Viewer"));
        QCOMPARE(control<QLineEdit>(&f, "txtAppName")->text(), QStringLiteral("PDF Viewer"));
        QCOMPARE(control<QLineEdit>(&f, "txtAppCommand")->text(),
                 QStringLiteral("/usr/bin/evince"));
        // The filled-in name is taken, so Add is disabled.
        QVERIFY(!control<QPushButton>(&f, "cmdAdd")->isEnabled());
    });
}

void tst_AppDialogs::failedWriteKeepsTexts()
{
    FormAppAdd form;
    operate<FormAppAdd>(form, [this](FormAppAdd &f) {
        // From here on, writes of the RunCommand value fail, so the add breaks after the question
        // is answered.
        QVERIFY(failWritesOf(QStringLiteral("RunCommand")));
        control<QLineEdit>(&f, "txtAppName")->setText(QStringLiteral("Viewer"));
        control<QLineEdit>(&f, "txtAppCommand")->setText(QStringLiteral("okular"));
        QTest::mouseClick(control<QPushButton>(&f, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(m_fixture->boxes.size(), 2); // the question, then the error
        QVERIFY(m_fixture->boxes[1].title.startsWith(QLatin1String("Error at: ")));
        // No App4 key or name is left behind from the failed add.
        QCOMPARE(storedApplications(), kDemo);
        QVERIFY(f.isVisible());
        QCOMPARE(control<QLineEdit>(&f, "txtAppCommand")->text(), QStringLiteral("okular"));
        // The list is unchanged and the dialog stays open with both texts, so the operator can try
        // again.
        QCOMPARE(items(control<QListWidget>(&f, "lstPrograms")).size(), 3);
        // Once the store takes writes again, the same texts are added.
        allowWrites();
        QVERIFY(control<QPushButton>(&f, "cmdAdd")->isEnabled());
        QTest::mouseClick(control<QPushButton>(&f, "cmdAdd"), Qt::LeftButton);
        // The retry succeeds and the list grows to four.
        QCOMPARE(items(control<QListWidget>(&f, "lstPrograms")).size(), 4);
    });
    QCOMPARE(storedApplications().size(), 4);
}

void tst_AppDialogs::allNumbersTaken()
{
    // Fills App1 to App1000, so no key number up to 1000 is free.
    StoredList full;
    for (int n = 1; n <= 1000; ++n)
        full.append({QStringLiteral("App%1").arg(n), QStringLiteral("Program %1").arg(n), "x"});
    storeApplications(full);
    FormAppAdd form;
    operate<FormAppAdd>(form, [this](FormAppAdd &f) {
        control<QLineEdit>(&f, "txtAppName")->setText(QStringLiteral("Viewer"));
        control<QLineEdit>(&f, "txtAppCommand")->setText(QStringLiteral("okular"));
        QTest::mouseClick(control<QPushButton>(&f, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(m_fixture->boxes.size(), 2);
        // The second box, after the question, is the resource notice formatted with the count
        // 1000.
        QCOMPARE(m_fixture->boxes[1].text, modStringRes::FormatResourceString(42662, {1000}));
        QCOMPARE(control<QLineEdit>(&f, "txtAppName")->text(), QStringLiteral("Viewer"));
        // After the refusal the texts stay and Add stays enabled.
        QVERIFY(control<QPushButton>(&f, "cmdAdd")->isEnabled());
    });
    // No entry was added.
    QCOMPARE(storedApplications().size(), 1000);
}

void tst_AppDialogs::tooLongForStore()
{
    // 128 two-byte characters: 256 bytes, one more than the store gives back.
    const QString command = QStringLiteral("/opt/") + QString(128, QChar(0xE4));
    // "/opt/" is 5 bytes, so the command is 5 + 256 = 261 bytes, the count the notice must
    // contain.
    FormAppAdd form;
    operate<FormAppAdd>(form, [&](FormAppAdd &f) {
        control<QLineEdit>(&f, "txtAppName")->setText(QStringLiteral("Viewer"));
        control<QLineEdit>(&f, "txtAppCommand")->setText(command);
        QTest::mouseClick(control<QPushButton>(&f, "cmdAdd"), Qt::LeftButton);
        // There is only one box, because the length notice comes before any question.
        QCOMPARE(m_fixture->boxes.size(), 1);
        QVERIFY2(m_fixture->boxes[0].text.contains(QLatin1String("261")),
                 qPrintable(m_fixture->boxes[0].text));
        QCOMPARE(control<QLineEdit>(&f, "txtAppCommand")->text(), command);
    });
    // Nothing is stored, and the command field kept the full text.
    QCOMPARE(storedApplications(), kDemo);
}

void tst_AppDialogs::caseDuplicatesReported_data()
{
    // Runs the same check against the add dialog and against the remove dialog.
    QTest::addColumn<bool>("remove");
    QTest::newRow("add") << false;
    QTest::newRow("remove") << true;
}

void tst_AppDialogs::caseDuplicatesReported()
{
    QFETCH(bool, remove);
    // App1 and App2 differ only in letter case.
    storeApplications({{"App1", "Text Editor", "mousepad"},
                       {"App2", "TEXT EDITOR", "gedit"},
                       {"App3", "PDF Viewer", "evince"}});
    const auto look = [this](QWidget *f) {
        // Waits for the notice, which may come only after the dialog is already active.
        QTRY_COMPARE(m_fixture->boxes.size(), 1);
        const QString text = m_fixture->boxes[0].text;
        // The notice must name both keys by their full path, and the second name as stored.
        QVERIFY2(text.contains(QLatin1String("Ortavo\\Applications\\App1"))
                         && text.contains(QLatin1String("Ortavo\\Applications\\App2"))
                         && text.contains(QLatin1String("TEXT EDITOR")),
                 qPrintable(text));
        // Only one of the two case-equal names is listed, so the list holds two rows, not three.
        QCOMPARE(items(control<QListWidget>(f, "lstPrograms")).size(), 2);
    };
    if (remove) {
        FormAppRemove form;
        operate<FormAppRemove>(form, [&](FormAppRemove &f) {
            look(&f);
            // Removing the listed one shows the other.
            clickRow(control<QListWidget>(&f, "lstPrograms"), QStringLiteral("Text Editor"));
            QTest::mouseClick(control<QPushButton>(&f, "cmdRemove"), Qt::LeftButton);
            // The list keeps store order, so the surviving App2 entry now sits before App3.
            QCOMPARE(items(control<QListWidget>(&f, "lstPrograms")),
                     QStringList({"TEXT EDITOR", "PDF Viewer"}));
        });
    } else {
        FormAppAdd form;
        operate<FormAppAdd>(form, [&](FormAppAdd &f) { look(&f); });
    }
    // In either dialog, no second notice or question followed the first.
    QCOMPARE(m_fixture->boxes.size(), 1);
}

void tst_AppDialogs::keyboardOnTouchScreen_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("prompt");
    // Each field comes with the resource id whose text the keyboard's prompt must show.
    QTest::newRow("name") << "txtAppName" << 42291;
    QTest::newRow("command") << "txtAppCommand" << 42290;
}

void tst_AppDialogs::keyboardOnTouchScreen()
{
    QFETCH(QString, field);
    QFETCH(int, prompt);
    setTouchScreen(true);
    FormAppAdd form;
    operate<FormAppAdd>(form, [&](FormAppAdd &f) {
        auto *box = f.findChild<QLineEdit *>(field);
        QVERIFY(box);
        box->setText(QStringLiteral("first"));
        // The keyboard is found as the active modal widget once the field click has opened it.
        ModalTest::operate(
                [] { return qobject_cast<FormKeyboard *>(QApplication::activeModalWidget()); },
                [&](FormKeyboard *keyboard) {
                    QCOMPARE(control<QLabel>(keyboard, "lblPrompt")->text(),
                             ShellFixture::text(prompt));
                    auto *value = control<QLineEdit>(keyboard, "txtValue");
                    // The keyboard starts from the field's current text.
                    QCOMPARE(value->text(), QStringLiteral("first"));
                    value->setText(QStringLiteral("Gauge Viewer"));
                    const QString enter = KeyboardEntry::CommandWord(KeyboardEntry::Command::Enter);
                    // The Enter key is found by its Tag property matching the Enter command word,
                    // not by its label.
                    for (TouchKey *key : keyboard->findChildren<TouchKey *>()) {
                        if (key->property("Tag").toString() == enter)
                            QTest::mouseClick(key, Qt::LeftButton);
                    }
                },
                [box] {
                    QTest::mouseClick(box, Qt::LeftButton);
                    // QTRY waits until the keyboard's value has come back into the field.
                    QTRY_COMPARE(box->text(), QStringLiteral("Gauge Viewer"));
                });
        // Both texts given and the name new: Add is enabled after the touch entry.
        auto *other = field == u"txtAppName" ? control<QLineEdit>(&f, "txtAppCommand")
                                             : control<QLineEdit>(&f, "txtAppName");
        // Only one field has text so far, so Add is still disabled.
        QVERIFY(!control<QPushButton>(&f, "cmdAdd")->isEnabled());
        other->setText(QStringLiteral("x"));
        QVERIFY(control<QPushButton>(&f, "cmdAdd")->isEnabled());
    });
    // Without a touch screen a click opens nothing.
    setTouchScreen(false);
    FormAppAdd plain;
    operate<FormAppAdd>(plain, [&](FormAppAdd &f) {
        QTest::mouseClick(f.findChild<QLineEdit *>(field), Qt::LeftButton);
        // A short wait gives a keyboard time to appear if one were opened. The form must still be
        // the active modal widget.
        QTest::qWait(50);
        QCOMPARE(QApplication::activeModalWidget(), &f);
    });
}

void tst_AppDialogs::browseToPartInfo()
{
    // Flange holds an empty PartInfo.INI and an empty file made executable for its owner. The
    // dialog marks that file as a program and takes it as it is.
    const QString dir = m_files.filePath(QStringLiteral("Flange"));
    QVERIFY(QDir().mkpath(dir));
    QFile info(dir + QStringLiteral("/PartInfo.INI"));
    QVERIFY(info.open(QIODevice::WriteOnly));
    info.close();
    QFile program(dir + QStringLiteral("/measure"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    FormAppAdd form;
    operate<FormAppAdd>(form, [&](FormAppAdd &f) {
        // The browse dialog starts in the folder of the command typed.
        control<QLineEdit>(&f, "txtAppCommand")->setText(dir + QStringLiteral("/measure -v"));
        browse(control<QPushButton>(&f, "cmdBrowse"), [&](FormSelectApp *select) {
            // The " -v" argument is dropped when the starting folder is taken from the typed
            // command.
            QCOMPARE(select->currentFolder(), dir);
            auto *files = control<QListWidget>(select, "filFiles");
            // "measure" is listed before "PartInfo.INI".
            QCOMPARE(items(files), QStringList({"measure", "PartInfo.INI"}));
            // Programs are marked, also for assistive tools.
            QCOMPARE(files->item(0)->data(Qt::AccessibleDescriptionRole).toString(),
                     ShellFixture::text(42664));
            QCOMPARE(files->item(1)->data(Qt::AccessibleDescriptionRole).toString(),
                     ShellFixture::text(42665));
            auto *ok = control<QPushButton>(select, "cmdSelect");
            // Select stays disabled until a file row is chosen.
            QVERIFY(!ok->isEnabled());
            clickRow(files, QStringLiteral("PartInfo.INI"));
            QVERIFY(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        // A chosen file that is not a program is put into the command wrapped in @ signs.
        QCOMPARE(control<QLineEdit>(&f, "txtAppCommand")->text(),
                 u'@' + dir + QStringLiteral("/PartInfo.INI@"));
        // A program is taken as it is.
        browse(control<QPushButton>(&f, "cmdBrowse"), [&](FormSelectApp *select) {
            QCOMPARE(select->currentFolder(), dir);
            auto *files = control<QListWidget>(select, "filFiles");
            const QListWidgetItem *item = files->item(0);
            // A double click: the first press and release, then the second.
            QTest::mouseClick(
                    files->viewport(), Qt::LeftButton, {}, files->visualItemRect(item).center());
            QTest::mouseDClick(
                    files->viewport(), Qt::LeftButton, {}, files->visualItemRect(item).center());
        });
        // The double click chooses the file and closes the dialog at once. The command becomes the
        // bare program path, without its old " -v".
        QCOMPARE(control<QLineEdit>(&f, "txtAppCommand")->text(), dir + QStringLiteral("/measure"));
    });
}

void tst_AppDialogs::browseCancelKeepsCommand()
{
    FormAppAdd form;
    operate<FormAppAdd>(form, [&](FormAppAdd &f) {
        control<QLineEdit>(&f, "txtAppCommand")->setText(QStringLiteral("gedit"));
        browse(control<QPushButton>(&f, "cmdBrowse"), [](FormSelectApp *select) {
            // No path typed: the programs' folder.
            QCOMPARE(select->currentFolder(), QStringLiteral("/usr/bin"));
            auto *files = control<QListWidget>(select, "filFiles");
            // The test needs /usr/bin to hold at least one entry.
            QVERIFY(files->count() > 0);
            QTest::mouseClick(files->viewport(),
                              Qt::LeftButton,
                              {},
                              files->visualItemRect(files->item(0)).center());
            // A row is chosen before Cancel, showing that Cancel also drops a choice.
            QTest::mouseClick(control<QPushButton>(select, "cmdCancel"), Qt::LeftButton);
        });
        QCOMPARE(control<QLineEdit>(&f, "txtAppCommand")->text(), QStringLiteral("gedit"));
    });
}

void tst_AppDialogs::browseFolderTree()
{
    // Creates the folders a/b, a/c and d, with the file tool only in a/c.
    for (const char *sub : {"a/b", "a/c", "d"})
        QVERIFY(QDir(m_files.path()).mkpath(QLatin1String(sub)));
    QFile file(m_files.filePath(QStringLiteral("a/c/tool")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    FormSelectApp select;
    // The dialog opens with a as the current tree item.
    select.InitialFolder = m_files.filePath(QStringLiteral("a"));
    ModalTest::operate(
            &select,
            [&] {
                auto *tree = control<QTreeWidget>(&select, "dirDirectory");
                QTreeWidgetItem *a = tree->currentItem();
                QVERIFY(a);
                QCOMPARE(a->text(0), QStringLiteral("a"));
                QCOMPARE(a->childCount(), 0); // opened when the operator opens it
                tree->expandItem(a);
                // Expanding loads the two subfolders b and c in that order, so c is child 1.
                QCOMPARE(a->childCount(), 2);
                QTreeWidgetItem *c = a->child(1);
                QCOMPARE(c->text(0), QStringLiteral("c"));
                tree->scrollToItem(c);
                QTest::mouseClick(
                        tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(c).center());
                // Clicking c makes it the current folder.
                QCOMPARE(select.currentFolder(), m_files.filePath(QStringLiteral("a/c")));
                QVERIFY(c->isExpanded()); // a touch on a folder opens it
                auto *files = control<QListWidget>(&select, "filFiles");
                QCOMPARE(items(files), QStringList({"tool"}));
                clickRow(files, QStringLiteral("tool"));
                // A new drive shows its tree; the chosen file is gone with the folder.
                auto *drives = control<QComboBox>(&select, "drvDrive");
                // The root drive "/" must be among the drives.
                const int root = drives->findData(QStringLiteral("/"));
                QVERIFY(root >= 0);
                // Picks a drive other than the current one: the root if it is not current,
                // otherwise the next entry, wrapping round. For example, with current 0, root 0
                // and three drives this gives (0 + 1) % 3 = 1. With one drive, other equals the
                // current drive and the drive part is skipped.
                const int other = drives->currentIndex() != root ? root
                                  : drives->count() > 1          ? (root + 1) % drives->count()
                                                                 : root;
                if (other != drives->currentIndex()) {
                    drives->setCurrentIndex(other);
                    QCOMPARE(select.currentFolder(), drives->itemData(other).toString());
                    // The new drive shows a single top-level item.
                    QCOMPARE(tree->topLevelItemCount(), 1);
                    auto *ok = control<QPushButton>(&select, "cmdSelect");
                    // The earlier choice of tool went away with its folder, so Select is disabled
                    // and clicking it leaves the dialog open.
                    QVERIFY(!ok->isEnabled());
                    QTest::mouseClick(ok, Qt::LeftButton);
                    QVERIFY(select.isVisible());
                }
                // Escape cancels the dialog, so GetPath afterwards is empty.
                QTest::keyClick(&select, Qt::Key_Escape);
            },
            [&] { QCOMPARE(select.GetPath(), QString()); });
}

void tst_AppDialogs::fingerScrollsFileList()
{
    // Sixty files, program00 to program59 (two digits, zero padded), far more than the list shows
    // at once.
    for (int i = 0; i < 60; ++i) {
        QFile file(m_files.filePath(QStringLiteral("program%1").arg(i, 2, 10, QChar(u'0'))));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The touch device that the test's touch events are sent through.
    QPointingDevice *finger = QTest::createTouchDevice();
    QString chosen;
    FormSelectApp select;
    select.InitialFolder = m_files.path();
    ModalTest::operate(
            &select,
            [&] {
                auto *files = control<QListWidget>(&select, "filFiles");
                QCOMPARE(files->count(), 60);
                QCOMPARE(files->verticalScrollBar()->value(), 0);
                QWidget *viewport = files->viewport();
                // The drag starts 10 pixels above the viewport's bottom edge.
                const QPoint from(viewport->width() / 2, viewport->height() - 10);
                QTest::touchEvent(viewport, finger).press(0, from, viewport);
                // Ten moves, 10 ms apart, of a twelfth of the viewport height each take the finger
                // up by ten twelfths in all. The release is made at that last point.
                for (int step = 1; step <= 10; ++step) {
                    QTest::qWait(10);
                    QTest::touchEvent(viewport, finger)
                            .move(0, from - QPoint(0, step * viewport->height() / 12), viewport);
                }
                QTest::touchEvent(viewport, finger)
                        .release(0, from - QPoint(0, viewport->height() * 10 / 12), viewport);
                // The upward drag must scroll the list away from the top.
                QTRY_VERIFY(files->verticalScrollBar()->value() > 0);
                // A tap on a row chooses that file.
                QTRY_COMPARE(QScroller::scroller(viewport)->state(), QScroller::Inactive);
                QListWidgetItem *item = files->itemAt(viewport->rect().center());
                QVERIFY(item);
                const QPoint at = files->visualItemRect(item).center();
                QTest::touchEvent(viewport, finger).press(0, at, viewport);
                QTest::touchEvent(viewport, finger).release(0, at, viewport);
                // A press and release at the same point chooses the row instead of scrolling.
                QTRY_COMPARE(files->currentItem(), item);
                QTest::mouseClick(control<QPushButton>(&select, "cmdSelect"), Qt::LeftButton);
                // The expected result is the chosen row's path in the temporary folder.
                chosen = m_files.filePath(item->text());
            },
            [&] { QCOMPARE(select.GetPath(), chosen); });
}

void tst_AppDialogs::removeInStoreOrder()
{
    FormAppRemove form;
    operate<FormAppRemove>(form, [this](FormAppRemove &f) {
        auto *list = control<QListWidget>(&f, "lstPrograms");
        // The remove list keeps store order, unlike the add list.
        QCOMPARE(items(list), QStringList({"Text Editor", "calculator", "PDF Viewer"}));
        auto *remove = control<QPushButton>(&f, "cmdRemove");
        QVERIFY(!remove->isEnabled());
        auto *name = control<QLineEdit>(&f, "txtAppName");
        // The name field only shows the selected entry.
        QVERIFY(name->isReadOnly());
        clickRow(list, QStringLiteral("calculator"));
        QCOMPARE(name->text(), QStringLiteral("calculator"));
        QCOMPARE(control<QLineEdit>(&f, "txtAppCommand")->text(),
                 QStringLiteral("/usr/bin/galculator"));
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(items(list), QStringList({"Text Editor", "PDF Viewer"}));
        // After the removal the fields are cleared, and Remove is disabled until another row is
        // chosen.
        QVERIFY(name->text().isEmpty());
        QVERIFY(!remove->isEnabled());
        // Removing asks no question.
        QVERIFY(m_fixture->boxes.isEmpty()); // no question
    });
    // App2 is gone, and App1 and App3 remain.
    QCOMPARE(storedApplications(), StoredList({kDemo[0], kDemo[2]}));
    // The freed number is the next add's.
    FormAppAdd add;
    operate<FormAppAdd>(add, [](FormAppAdd &f) {
        control<QLineEdit>(&f, "txtAppName")->setText(QStringLiteral("Calculator"));
        control<QLineEdit>(&f, "txtAppCommand")->setText(QStringLiteral("/usr/bin/kcalc"));
        QTest::mouseClick(control<QPushButton>(&f, "cmdAdd"), Qt::LeftButton);
    });
    // The lowest free number, App2, is reused, and store order puts it second.
    QCOMPARE(storedApplications().value(1), (Stored{"App2", "Calculator", "/usr/bin/kcalc"}));
}

void tst_AppDialogs::failedRemoveKeepsEntry()
{
    FormAppRemove form;
    operate<FormAppRemove>(form, [this](FormAppRemove &f) {
        // A temporary SQLite trigger aborts every delete on main.keys with a 'disk full' error, so
        // the removal fails inside the store.
        QCOMPARE(sqlite3_exec(RegStore::instance().db(),
                              "CREATE TEMP TRIGGER fail BEFORE DELETE ON main.keys "
                              "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                              nullptr,
                              nullptr,
                              nullptr),
                 SQLITE_OK);
        auto *list = control<QListWidget>(&f, "lstPrograms");
        clickRow(list, QStringLiteral("PDF Viewer"));
        QTest::mouseClick(control<QPushButton>(&f, "cmdRemove"), Qt::LeftButton);
        // The only box is the error; no question comes before it.
        QCOMPARE(m_fixture->boxes.size(), 1);
        QVERIFY(m_fixture->boxes[0].title.startsWith(QLatin1String("Error at: ")));
        // The list keeps all three rows, the name stays selected and the dialog stays open.
        QCOMPARE(items(list).size(), 3);
        QCOMPARE(control<QLineEdit>(&f, "txtAppName")->text(), QStringLiteral("PDF Viewer"));
        QVERIFY(f.isVisible());
    });
    // The store still holds all three demo entries.
    QCOMPARE(storedApplications(), kDemo);
}

// Runs every slot of the class under one application object, with init and cleanup around each
// slot.
QTEST_MAIN(tst_AppDialogs)
#include "tst_appdialogs.moc"
