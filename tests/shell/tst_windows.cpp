/*
 * Opens every shell window on an offscreen screen sized from ZELK_TEST_SCREEN and checks its
 * layout, its accessible role and names, and the height of its list rows. Each test gets a freshly
 * started shell: init builds a new fixture, writes the test language, starts the shell and waits
 * for the main window, and cleanup tears all of it down again. mainWindow checks the main window
 * under each menu. dialogs opens one modal window per data row, runs the shared check on the
 * active modal widget and leaves it to close, and the part rows drive the part dialog from a
 * polling timer instead. Screenshots are saved only when ZELK_SCREENSHOTS names a folder.
 */
#include "contextmanager.h"
#include "formabout.h"
#include "formappadd.h"
#include "formappremove.h"
#include "formgraphicspropertypage.h"
#include "forminputbox.h"
#include "forminspectionsettings.h"
#include "formkeyboard.h"
#include "formkeypad.h"
#include "formmain.h"
#include "formselectapp.h"
#include "formselectdrive.h"
#include "formselectmachine.h"
#include "formselectpart.h"
#include "formsettings.h"
#include "formshowmonitor.h"
#include "formsplash.h"
#include "formtolscheme.h"
#include "formtouchscreen.h"
#include "formwizardselect.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modmessagebox.h"
#include "modstartup.h"
#include "shellfixture.h"
#include "statusbar.h"
#include "storekeys.h"
#include "testscreen.h"
#include "windowframes.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

// Every window of the shell on the screen the test runs on (ZELK_TEST_SCREEN, such as
// "640x480"), in the language of ZELK_TEST_LANGUAGE (a locale id, English by default): on the
// screen, nothing outside its parent, no text cut without an ellipsis, lists a finger can work, and
// a role and name for assistive tools.
class tst_Windows : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row, so each row starts from a new
    // shell.
    void init();
    // Runs after every test function and data row, including failed ones.
    void cleanup();
    void mainWindow_data();
    void mainWindow();
    void dialogs_data();
    void dialogs();
    void helpLineElides();

private:
    // Replaced in each init and destroyed in each cleanup.
    std::unique_ptr<ShellFixture> m_fixture;
};

namespace {

// Joins the object names of w's ancestors below its window and w's own name with slashes, using
// the class name when w has none. The window itself is left out, and an unnamed ancestor adds an
// empty segment: a button "cmdOK" in an unnamed frame inside "tabMain" gives "tabMain//cmdOK".
QString path(const QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        name.prepend(p->objectName() + u'/');
    return name;
}

// A widget in a scroll area may lie outside its viewport when scrolled, so checkLayout leaves
// these widgets out.
bool insideScrollArea(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    }
    return false;
}

// The window on the screen, each control inside its parent, and every text whole or elided.
void checkLayout(QWidget *window)
{
    // The available geometry leaves out space the platform reserves, so the window must fit in
    // less than the whole screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With its frame and title, drawn by us where no window manager does.
    const QRect frame = window->geometry().marginsAdded(WindowFrames::frameMargins(window));
    // The failure message gives the framed size and position, for example "FormAbout 660x500 at
    // -10,0".
    QVERIFY2(screen.contains(frame),
             qPrintable(QStringLiteral("%1 %2x%3 at %4,%5")
                                .arg(path(window))
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(frame.x())
                                .arg(frame.y())));
    // Where WindowFrames draws the frame itself, that frame widget must be shown and cover exactly
    // the rectangle checked above.
    if (WindowFrames::framesWindow(window)) {
        const QWidget *drawn = WindowFrames::frameOf(window);
        QVERIFY2(drawn && drawn->isVisible() && drawn->geometry() == frame,
                 qPrintable(path(window) + QStringLiteral(" has no frame")));
    }
    // findChildren is recursive, so this collects every descendant, not only direct children.
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        // Hidden widgets, child windows and widgets inside scroll areas are not held to their
        // parent's bounds.
        if (!w->isVisibleTo(window) || w->isWindow() || insideScrollArea(w))
            continue;
        // geometry() is in the parent's coordinates and rect() starts at 0,0, so this checks the
        // child against the parent's own area.
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()),
                 qPrintable(path(w) + QStringLiteral(" leaves its parent")));
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Empty labels and rich text are skipped, because measuring the raw markup would not
            // match what the label draws.
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            if (label->wordWrap()) {
                // A closing line break adds no line to make room for.
                QString text = label->text();
                while (text.endsWith(u'\n'))
                    text.chop(1);
                // The text is measured in a rectangle as wide as the label but 100000 pixels tall,
                // so the measurement is never clipped. For example, a 200x40 room whose text wraps
                // to three 15-pixel lines needs 45 pixels and fails.
                const QRect room = label->contentsRect();
                const QRect needed = label->fontMetrics().boundingRect(
                        QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
                QVERIFY2(needed.height() <= room.height() && needed.width() <= room.width(),
                         qPrintable(path(w) + QStringLiteral(" cuts its lines")));
            } else if (!label->inherits("RowLabel")) {
                // A single-line label fits when its size hint is no wider than its current width.
                QVERIFY2(label->sizeHint().width() <= label->width(),
                         qPrintable(path(w) + QStringLiteral(" cuts \"") + label->text() + u'"'));
            }
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            if (button->inherits("TouchKey")) // draws a caption that does not fit smaller
                continue;
            const QFontMetrics fm(button->font());
            // Mnemonic ampersands are removed because they are not drawn. Each line must fit with
            // 4 pixels to spare.
            for (const QString &line : button->text().remove(u'&').split(u'\n')) {
                QVERIFY2(fm.horizontalAdvance(line) + 4 <= button->width(),
                         qPrintable(path(w) + QStringLiteral(" cuts \"") + line + u'"'));
            }
            // n line breaks take n line spacings plus one line height. For example, two lines with
            // spacing 16 and height 15 need 31 pixels.
            QVERIFY2(button->text().count(u'\n') * fm.lineSpacing() + fm.height()
                             <= button->height(),
                     qPrintable(path(w) + QStringLiteral(" cuts its lines")));
        }
    }
}

// The window's accessible role must equal the row's expected role, and its accessible name must
// equal its window title, which must not be empty.
void checkAccessible(QWidget *window, QAccessible::Role role)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QVERIFY(!window->windowTitle().isEmpty());
    QCOMPARE(iface->text(QAccessible::Name), window->windowTitle());
    // Every button is spoken as a word: a key that types one or two characters may be read as
    // them, a symbol that stands for an action may not.
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->isVisibleTo(window))
            continue;
        QAccessibleInterface *key = QAccessible::queryAccessibleInterface(button);
        // The name is trimmed, so a name made only of spaces counts as empty.
        const QString name = key->text(QAccessible::Name).trimmed();
        const QString tag = button->property("Tag").toString();
        // A Tag of one or two characters marks a key that types its own text, such as "7" or "ab".
        // Such keys may be named by their characters. Any other button needs at least one letter
        // or digit, so a button without a Tag named "<" fails.
        const bool typesItself = !tag.isEmpty() && tag.size() <= 2;
        QVERIFY2(!name.isEmpty(), qPrintable(path(button)));
        if (!typesItself) {
            QVERIFY2(std::any_of(name.cbegin(),
                                 name.cend(),
                                 [](QChar c) { return c.isLetterOrNumber(); }),
                     qPrintable(path(button) + QStringLiteral(" is named \"") + name + u'"'));
        }
    }
}

// Rows of a list are as high as the dialog's buttons, so that a finger hits one.
void checkListRows(QWidget *window)
{
    // Only visible views that have a model with at least one row are checked.
    const QList<QAbstractItemView *> views = window->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views) {
        if (!view->isVisibleTo(window) || !view->model() || view->model()->rowCount() == 0)
            continue;
        // The first push button found in the window serves as the reference height for all its
        // lists.
        QPushButton *button = window->findChild<QPushButton *>();
        QVERIFY(button);
        // Row 0 stands for every row, since only its rectangle is measured.
        const QRect row = view->visualRect(view->model()->index(0, 0));
        QVERIFY2(row.height() >= button->height(),
                 qPrintable(QStringLiteral("%1: rows %2, buttons %3 pixels high")
                                    .arg(path(view))
                                    .arg(row.height())
                                    .arg(button->height())));
    }
}

// Runs open(), which shows a window modally, checks the window once it is active and closes it.
void whileOpen(const std::function<void()> &open, const std::function<void(QWidget *)> &check)
{
    // Runs the check, then saves a screenshot named after the window's object name and the data
    // row's tag.
    const auto look = [&](QWidget *window) {
        check(window);
        if (const QByteArray dir = qgetenv("ZELK_SCREENSHOTS"); !dir.isEmpty()) {
            window->grab().save(QStringLiteral("%1/%2-%3.png")
                                        .arg(QString::fromLocal8Bit(dir),
                                             window->objectName(),
                                             QString::fromLatin1(QTest::currentDataTag())));
        }
    };
    // Hands the opener, the look and a way to find the active modal widget to ModalTest::operate,
    // which is told that a window left open is to be closed.
    ModalTest::operate(&QApplication::activeModalWidget, look, open, ModalTest::LeftOpen::Closes);
}

// Long enough to wrap over several lines in a message box and to be elided in the single-line help
// line.
const QString kLongText = QStringLiteral(
        "The part program could not be opened because the folder that holds it is on a drive "
        "that is no longer connected. Connect the drive again or choose another part program, "
        "then try again. If the drive is connected and the part program still cannot be "
        "opened, check that the folder has not been moved, renamed or deleted meanwhile.");

} // namespace

// A fresh fixture is built for every test, so nothing stored by an earlier row carries over.
void tst_Windows::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    modMessageBox::SetMessageBoxTouch(true); // as the shell's start sets it
    // The language is written into the settings before StartShell, so the shell reads it when it
    // starts.
    if (const QByteArray language = qgetenv("ZELK_TEST_LANGUAGE"); !language.isEmpty()) {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        reg.SetString(QStringLiteral("DefaultLanguage"), QString::fromLatin1(language));
    }
    QVERIFY(modStartup::StartShell());
    // Every test expects the main window to be active before it begins.
    QVERIFY(QTest::qWaitForWindowActive(gFormMain));
}

void tst_Windows::cleanup()
{
    // Any answerer set by a row is cleared, and touch message boxes are switched back off.
    modMessageBox::SetAnswerer({});
    modMessageBox::SetMessageBoxTouch(false);
    // The shell is ended before the fixture it was started in is destroyed.
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_Windows::mainWindow_data()
{
    QTest::addColumn<int>("menu");
    // Rows cover menus 0 to 5 and 7, with tags such as "menu 3".
    for (int menu : {0, 1, 2, 3, 4, 5, 7})
        QTest::addRow("menu %d", menu) << menu;
}

void tst_Windows::mainWindow()
{
    QFETCH(int, menu);
    gFormMain->SelectMenu(qint16(menu));
    // The main window must cover the whole screen geometry, not only the available area used for
    // dialogs.
    QCOMPARE(gFormMain->geometry(), QGuiApplication::primaryScreen()->geometry());
    checkLayout(gFormMain);
    checkAccessible(gFormMain, QAccessible::Window);
    // Saved as FormMain-menuN.png, one file per menu.
    if (const QByteArray dir = qgetenv("ZELK_SCREENSHOTS"); !dir.isEmpty())
        gFormMain->grab().save(QStringLiteral("%1/FormMain-menu%2.png")
                                       .arg(QString::fromLocal8Bit(dir))
                                       .arg(menu));
}

void tst_Windows::dialogs_data()
{
    // The expected accessible role of each window. The row's tag selects which window dialogs()
    // opens.
    QTest::addColumn<int>("role");
    QTest::newRow("splash") << int(QAccessible::Window);
    QTest::newRow("about") << int(QAccessible::Dialog);
    QTest::newRow("notice") << int(QAccessible::AlertMessage);
    QTest::newRow("question") << int(QAccessible::AlertMessage);
    QTest::newRow("keypad") << int(QAccessible::Dialog);
    QTest::newRow("keyboard") << int(QAccessible::Dialog);
    QTest::newRow("machine selection") << int(QAccessible::Dialog);
    QTest::newRow("monitor list") << int(QAccessible::Dialog);
    QTest::newRow("wizard choice") << int(QAccessible::Dialog);
    QTest::newRow("touch-screen choice") << int(QAccessible::Dialog);
    QTest::newRow("graphics properties") << int(QAccessible::Dialog);
    QTest::newRow("settings") << int(QAccessible::Dialog);
    QTest::newRow("settings German") << int(QAccessible::Dialog);
    QTest::newRow("part maintenance") << int(QAccessible::Dialog);
    QTest::newRow("part selection") << int(QAccessible::Dialog);
    QTest::newRow("drive selection") << int(QAccessible::Dialog);
    QTest::newRow("tolerance schemes") << int(QAccessible::Dialog);
    QTest::newRow("tolerance scheme name") << int(QAccessible::Dialog);
    QTest::newRow("application add") << int(QAccessible::Dialog);
    QTest::newRow("application remove") << int(QAccessible::Dialog);
    QTest::newRow("program browse") << int(QAccessible::Dialog);
    QTest::newRow("feature defaults rows") << int(QAccessible::Dialog);
    QTest::newRow("feature defaults columns") << int(QAccessible::Dialog);
}

void tst_Windows::dialogs()
{
    QFETCH(int, role);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // No answerer is set, so message boxes stay open until the look has checked them.
    modMessageBox::SetAnswerer({});
    // A failed QVERIFY inside a helper only returns from that helper, so the check looks for a
    // failure after each one before going on.
    const auto check = [role](QWidget *window) {
        checkLayout(window);
        if (QTest::currentTestFailed())
            return;
        checkAccessible(window, QAccessible::Role(role));
        if (QTest::currentTestFailed())
            return;
        checkListRows(window);
    };
    // The tag picks the window. A tag that matches no branch opens nothing and passes.
    if (tag == QLatin1String("splash")) {
        whileOpen([] { FormSplash().exec(); }, check);
    } else if (tag == QLatin1String("about")) {
        whileOpen([] { FormAbout().ShowAbout(); }, check);
    } else if (tag == QLatin1String("notice")) {
        // The notice and question rows show the same long text and differ only in the style value
        // and the title text.
        whileOpen([] { modMessageBox::ShowMessage(kLongText, 48, ShellFixture::text(42050)); },
                  check);
    } else if (tag == QLatin1String("question")) {
        whileOpen([] { modMessageBox::ShowMessage(kLongText, 36, ShellFixture::text(42178)); },
                  check);
    } else if (tag == QLatin1String("keypad")) {
        whileOpen([] { FormKeypad().GetDouble(QStringLiteral("Sphere diameter"), 25.4); }, check);
    } else if (tag == QLatin1String("keyboard")) {
        whileOpen(
                [] {
                    FormKeyboard().InputString(QStringLiteral("Name"), QStringLiteral("Demo"), -1);
                },
                check);
    } else if (tag == QLatin1String("machine selection")) {
        whileOpen([] { FormSelectMachine().SelectMachine(ShellFixture::text(42172)); }, check);
    } else if (tag == QLatin1String("monitor list")) {
        // A context is started first, so the monitor list opens with one running.
        gContextManager->StartContext(QStringLiteral("Ortavo\\Offline"));
        whileOpen([] { FormShowMonitor(*gContextManager).ShowMonitor(); }, check);
    } else if (tag == QLatin1String("wizard choice")) {
        whileOpen([] { FormWizardSelect().exec(); }, check);
    } else if (tag == QLatin1String("touch-screen choice")) {
        whileOpen([] { FormTouchScreen(*gContextManager).exec(); }, check);
    } else if (tag == QLatin1String("graphics properties")) {
        whileOpen(
                [] {
                    FormGraphicsPropertyPage page(*gTeacherManager);
                    page.SetMonitor(QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor"),
                                    QStringLiteral("Ortavo\\User"));
                    page.exec();
                },
                check);
    } else if (tag.startsWith(QLatin1String("part "))) {
        // The demo repository, a folder of parts open and one part chosen, as an operator sees it.
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        reg.SetString(QStringLiteral("RepositoryRoot"), QStringLiteral(SOURCE_DIR "/demo/parts"));
        const bool bMaintenance = tag == QLatin1String("part maintenance");
        bool bLooked = false;
        // Looked at once the first walk is over (a timer that fired inside the walk's event pump
        // could not wait for it to end).
        QTimer poll;
        // Polls every 5 ms. Each tick returns until the part dialog is visible, no longer busy and
        // its tree holds exactly one top-level item, and bLooked keeps the look from running
        // twice.
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, &poll, [&] {
            auto *form = qobject_cast<FormSelectPart *>(QApplication::activeModalWidget());
            if (bLooked || !form || !form->isVisible() || form->isBusy())
                return;
            auto *tree = form->findChild<QTreeWidget *>(QStringLiteral("tvMain"));
            if (tree->topLevelItemCount() != 1)
                return;
            bLooked = true;
            poll.stop();
            // The dialog must be active before mouse clicks are sent to it.
            QVERIFY(QTest::qWaitForWindowActive(form));
            const QList<QTreeWidgetItem *> found = tree->findItems(
                    QStringLiteral("Alder Pumps"), Qt::MatchExactly | Qt::MatchRecursive);
            // Exactly one item named "Alder Pumps" must be found anywhere in the tree.
            QVERIFY(found.size() == 1 || QTest::currentTestFailed());
            // Scrolls first, because the click goes to the center of the item's visible rectangle.
            tree->scrollToItem(found.first());
            QTest::mouseClick(tree->viewport(),
                              Qt::LeftButton,
                              {},
                              tree->visualItemRect(found.first()).center());
            // Selecting the folder makes the dialog busy again, so its part list is read only once
            // that ends.
            QTRY_VERIFY(!form->isBusy());
            auto *list = form->findChild<QListWidget *>(QStringLiteral("lvParts"));
            // The first part is chosen when the folder holds any.
            if (list->count() > 0) {
                QTest::mouseClick(list->viewport(),
                                  Qt::LeftButton,
                                  {},
                                  list->visualItemRect(list->item(0)).center());
            }
            check(form);
            if (const QByteArray dir = qgetenv("ZELK_SCREENSHOTS"); !dir.isEmpty()) {
                form->grab().save(QStringLiteral("%1/FormSelectPart-%2.png")
                                          .arg(QString::fromLocal8Bit(dir), tag));
            }
            // Rejecting the dialog ends its modal run and returns control to whatever opened it.
            form->done(QDialog::Rejected);
        });
        poll.start();
        if (bMaintenance) {
            // From the command word, as the sidebar starts it.
            gFormMain->PostCommand(QStringLiteral("PARTPROGMAINTENANCE"));
            // Waits up to 20 seconds both for the look and for no modal window to remain.
            QTRY_VERIFY_WITH_TIMEOUT(bLooked && !QApplication::activeModalWidget(), 20000);
        } else {
            // From the settings dialog's Select Part; the settings dialog is closed afterwards.
            FormSettings settings(*gContextManager);
            // A zero timer runs this once the event loop is turning, after Invoke has shown the
            // settings dialog.
            QTimer::singleShot(0, &settings, [&settings, &bLooked] {
                QVERIFY(QTest::qWaitForWindowActive(&settings));
                auto *tabs = settings.findChild<QTabWidget *>(QStringLiteral("tabSettings"));
                tabs->setCurrentIndex(3); // the alignment
                auto *select = settings.findChild<QPushButton *>(QStringLiteral("cmdSelectPart"));
                QTRY_VERIFY(select->isVisible());
                // The click opens the part dialog modally. The poll timer looks at it and closes
                // it inside that nested loop, so bLooked is already set when the click returns.
                QTest::mouseClick(select, Qt::LeftButton);
                QVERIFY(bLooked);
                settings.reject();
            });
            settings.Invoke();
        }
        // Fails when neither path ever reached the look.
        QVERIFY(bLooked);
    } else if (tag == QLatin1String("drive selection")) {
        whileOpen([] { FormSelectDrive().SelectDrive(); }, check);
    } else if (tag == QLatin1String("tolerance schemes")) {
        whileOpen([] { FormTolScheme(*gContextManager).exec(); }, check);
    } else if (tag == QLatin1String("tolerance scheme name")) {
        whileOpen(
                [] {
                    QString name;
                    // Invoke is given an empty name by reference.
                    FormInputBox().Invoke(name);
                },
                check);
    } else if (tag == QLatin1String("application add")) {
        whileOpen([] { FormAppAdd().exec(); }, check);
    } else if (tag == QLatin1String("application remove")) {
        // With one entry chosen, as the operator sees it before removing.
        whileOpen([] { FormAppRemove().exec(); },
                  [&check](QWidget *window) {
                      // The list must hold at least one program, because the first one is clicked
                      // before the check.
                      auto *list = window->findChild<QListWidget *>(QStringLiteral("lstPrograms"));
                      QVERIFY(list && list->count() > 0);
                      QTest::mouseClick(list->viewport(),
                                        Qt::LeftButton,
                                        {},
                                        list->visualItemRect(list->item(0)).center());
                      check(window);
                  });
    } else if (tag == QLatin1String("program browse")) {
        whileOpen(
                [] {
                    FormSelectApp select;
                    // Sets the folder the browser starts in before GetPath opens it.
                    select.InitialFolder = QStringLiteral("/usr/bin");
                    select.GetPath();
                },
                check);
    } else if (tag.startsWith(QLatin1String("feature defaults"))) {
        // The Circle shows the active plane option; the columns tab its longest kind.
        const bool bColumns = tag.endsWith(QLatin1String("columns"));
        whileOpen([] { FormInspectionSettings(*gContextManager).Invoke(); },
                  [&](QWidget *window) {
                      auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabMain"));
                      QVERIFY(tabs);
                      // Tab 0 is checked for the rows row and tab 1 for the columns row.
                      tabs->setCurrentIndex(bColumns ? 1 : 0);
                      if (!bColumns) {
                          auto *types = window->findChild<QComboBox *>(
                                  QStringLiteral("cboFeatureType"));
                          types->setCurrentIndex(2);
                      }
                      check(window);
                  });
    } else if (tag.startsWith(QLatin1String("settings"))) {
        // Each tab in turn, in the language of the row; the German captions are the longest.
        qint32 language = tag.endsWith(QLatin1String("German")) ? 1031 : 1033;
        // Set before the dialog opens, so its captions load in the row's language.
        modStringRes::SetResourceLanguage(language);
        const auto eachTab = [&](QWidget *window) {
            auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabSettings"));
            QVERIFY(tabs);
            // Stops at the first tab that fails, so later tabs don't add more messages.
            for (int i = 0; i < tabs->count() && !QTest::currentTestFailed(); ++i) {
                tabs->setCurrentIndex(i);
                check(window);
                if (const QByteArray dir = qgetenv("ZELK_SCREENSHOTS"); !dir.isEmpty()) {
                    // One screenshot per tab, named after the row's tag and the tab page's object
                    // name.
                    window->grab().save(QStringLiteral("%1/FormSettings-%2-%3.png")
                                                .arg(QString::fromLocal8Bit(dir), tag)
                                                .arg(tabs->widget(i)->objectName()));
                }
            }
        };
        // Called directly rather than through whileOpen, whose look would save a single screenshot
        // without the tab in its name.
        ModalTest::operate(
                &QApplication::activeModalWidget,
                eachTab,
                [] { FormSettings(*gContextManager).Invoke(); },
                ModalTest::LeftOpen::Closes);
        // Restores the default language id, so rows after the German one show default captions
        // again.
        language = 1033;
        modStringRes::SetResourceLanguage(language);
    }
}

void tst_Windows::helpLineElides()
{
    // Finds the help-line label inside the main window's status bar.
    auto *bar = gFormMain->findChild<StatusBar *>();
    auto *line = bar->findChild<QLabel *>(QStringLiteral("pnlHelpLine"));
    QVERIFY(line);
    gFormMain->HelpTips(kLongText);
    // Waits until the bar holds the whole text, before reading what the label shows.
    QTRY_COMPARE(bar->helpLine(), kLongText);
    const QString shown = line->text();
    // The shown text must end in the horizontal ellipsis character.
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // The elided text must fit the label's width.
    QVERIFY(line->sizeHint().width() <= line->width());
    QCOMPARE(line->accessibleName(), kLongText); // read out whole
}

int main(int argc, char **argv)
{
    // Splits the variable at "x". Anything but two parts falls back to 640x480: "1024x768" gives
    // 1024 by 768, while an unset variable gives a single empty part.
    const QList<QByteArray> size = qgetenv("ZELK_TEST_SCREEN").split('x');
    // Runs before QApplication is constructed, while the platform and its screen are still to be
    // set up.
    useOffscreenScreen(size.size() == 2 ? size[0].toInt() : 640,
                       size.size() == 2 ? size[1].toInt() : 480);
    QApplication app(argc, argv);
    tst_Windows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windows.moc"
