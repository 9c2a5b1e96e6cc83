#include "formkeyboard.h"
#include "formkeypad.h"
#include "formmain.h"
#include "modglobals.h"
#include "modmessagebox.h"
#include "modstartup.h"
#include "roadtest.h"
#include "shellfixture.h"
#include "testscreen.h"
#include "windowframe.h"
#include "windowframes.h"
#include "windowmanager.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

// Dialogs on the running shell without a window manager: the offscreen platform of the tests
// (which has none) and, run under a bare Xvfb, a real X server where the stacking and the
// keyboard are the X server's own. With a window manager (told, or a real twm) nothing is added.
class tst_WindowFrames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dialogFromTheShellIsFramed();
    void messageBoxOverADialog();
    void longTitleElides();
    void keypadAndKeyboardAreFramed();
    void frameStaysOnTheScreen();
    void fullScreenHasNoFrame();
    void shellToTheFrontKeepsTheDialogAbove();
    void nothingAddedWithAWindowManager();
    void realWindowManagerIsSeen();

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The X server's stacking order of the top-level windows, lowest first.
QList<xcb_window_t> xStacking()
{
    xcb_connection_t *c = xConnection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    QList<xcb_window_t> order;
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        order = QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return order;
}

// The X window of a widget as it is now (QWidget::winId can name one the widget had before).
xcb_window_t xId(const QWidget *w)
{
    return xcb_window_t(w->windowHandle()->winId());
}

// Which window has the X server's keyboard.
xcb_window_t xFocus()
{
    xcb_connection_t *c = xConnection();
    xcb_get_input_focus_reply_t *reply
            = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return focus;
}

void saveScreen(const QWidget *window);

// The frame around the window as the operator sees it: its border and title strip on the screen,
// the title in it, the window above the frame and the frame above the main window, and the
// keyboard in the window.
void verifyFramed(QWidget *window)
{
    auto *frame = qobject_cast<WindowFrame *>(WindowFrames::frameOf(window));
    QVERIFY2(frame && frame->isVisible(), qPrintable(window->objectName()));
    const QMargins m = WindowFrame::margins(window->screen());
    QVERIFY(m.top() > m.left() && m.left() >= 1);
    QTRY_COMPARE(frame->geometry(), window->geometry().marginsAdded(m));
    QVERIFY(window->screen()->availableGeometry().contains(frame->geometry()));
    QCOMPARE(frame->title(), window->windowTitle());
    QAccessibleInterface *title = QAccessible::queryAccessibleInterface(frame);
    QCOMPARE(title->role(), QAccessible::TitleBar);
    QCOMPARE(title->text(QAccessible::Name), window->windowTitle());

    // Border in the palette's dark colour, strip in the highlight colour, the title written on it.
    const QImage picture = frame->grab().toImage();
    const QPalette palette = frame->palette();
    QCOMPARE(picture.pixel(0, 0), palette.color(QPalette::Dark).rgb());
    QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1),
             palette.color(QPalette::Dark).rgb());
    QCOMPARE(picture.pixel(picture.width() - m.right() - 1, m.left()),
             palette.color(QPalette::Highlight).rgb());
    int written = 0;
    for (int x = m.left(); x < picture.width() - m.right(); ++x) {
        for (int y = m.left(); y < m.top(); ++y)
            written += picture.pixel(x, y) != palette.color(QPalette::Highlight).rgb();
    }
    QVERIFY2(written > 20, "no title written in the strip");

    QTRY_COMPARE(QApplication::activeWindow(), window);
    const QWidget *focus = QApplication::focusWidget();
    QVERIFY(!focus || focus == window || window->isAncestorOf(focus));
    if (onX11()) {
        // The window, just above its frame, above the main window; the X keyboard in it.
        QTRY_VERIFY(xStacking().indexOf(xId(window)) == xStacking().indexOf(xId(frame)) + 1);
        QVERIFY(xStacking().indexOf(xId(frame)) > xStacking().indexOf(xId(gFormMain)));
        QTRY_COMPARE(xFocus(), xId(window));
    }
    QTest::qWait(20);
    saveScreen(window);
}

// With ZELK_SCREENSHOTS=<folder>, the whole screen as the operator sees it.
void saveScreen(const QWidget *window)
{
    const QByteArray dir = qgetenv("ZELK_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    const QSize size = QGuiApplication::primaryScreen()->size();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral("%1/%2-%3-%4x%5.png")
                    .arg(QString::fromLocal8Bit(dir),
                         QString::fromLatin1(QTest::currentTestFunction()),
                         window->objectName())
                    .arg(size.width())
                    .arg(size.height()));
}

void verifyActiveAgain(QWidget *window)
{
    QTRY_COMPARE(QApplication::activeWindow(), window);
    if (onX11())
        QTRY_COMPARE(xFocus(), xId(window));
}

} // namespace

void tst_WindowFrames::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    QVERIFY(Road::startShell());
    modMessageBox::SetAnswerer({});
}

void tst_WindowFrames::cleanup()
{
    WindowManager::clearAnswerForTests();
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_WindowFrames::dialogFromTheShellIsFramed()
{
    QVERIFY(WindowFrames::installed());
    QVERIFY(!WindowFrames::frameOf(gFormMain)); // full screen and frameless
    QPointer<QWidget> frame;
    // The settings dialog from its sidebar entry, by touch.
    Road::openFromSidebar(2, 0, true, [&frame](QDialog *dialog) {
        verifyFramed(dialog);
        frame = WindowFrames::frameOf(dialog);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdCancel")), true);
    });
    QVERIFY(!frame || !frame->isVisible());
    verifyActiveAgain(gFormMain);
}

void tst_WindowFrames::messageBoxOverADialog()
{
    Road::openFromSidebar(2, 0, false, [](QDialog *dialog) {
        ModalTest::operate(
                [] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); },
                [dialog](QDialog *box) {
                    QCOMPARE(box->objectName(), QStringLiteral("frmMessageBox"));
                    verifyFramed(box);
                    if (onX11()) {
                        QVERIFY(xStacking().indexOf(xId(box)) > xStacking().indexOf(xId(dialog)));
                    }
                    QTest::keyClick(box, Qt::Key_Return);
                },
                [dialog] {
                    modMessageBox::ShowMessage(QStringLiteral("The probe is not calibrated."),
                                               modMessageBox::OkOnly,
                                               ShellFixture::text(42050));
                    verifyActiveAgain(dialog);
                });
        dialog->reject();
    });
    verifyActiveAgain(gFormMain);
}

void tst_WindowFrames::longTitleElides()
{
    const QString title = QStringLiteral(
            "Alignment of the part program PH200 Housing of Alder Pumps, second clamping, "
            "rotary table at 90 degrees, with the reference sphere on the left");
    ModalTest::operate(
            [] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); },
            [&title](QDialog *box) {
                verifyFramed(box);
                auto *frame = qobject_cast<WindowFrame *>(WindowFrames::frameOf(box));
                QVERIFY(frame->shownTitle().endsWith(QChar(0x2026)));
                QVERIFY(frame->shownTitle().size() < title.size());
                QCOMPARE(QAccessible::queryAccessibleInterface(frame)->text(QAccessible::Name),
                         title);
                // A new title shows at once.
                box->setWindowTitle(QStringLiteral("Notice"));
                QCOMPARE(frame->shownTitle(), QStringLiteral("Notice"));
            },
            [&title] { modMessageBox::ShowMessage(QStringLiteral("Short."), 0, title); },
            ModalTest::LeftOpen::Closes);
}

void tst_WindowFrames::keypadAndKeyboardAreFramed()
{
    const auto modal = [] {
        return qobject_cast<QDialog *>(QApplication::activeModalWidget());
    };
    ModalTest::operate(
            modal,
            [](QDialog *keypad) { verifyFramed(keypad); },
            [] { FormKeypad(gFormMain).GetDouble(QStringLiteral("Sphere diameter"), 25.4); },
            ModalTest::LeftOpen::Closes);
    verifyActiveAgain(gFormMain);
    ModalTest::operate(
            modal,
            [](QDialog *keyboard) { verifyFramed(keyboard); },
            [] {
                FormKeyboard(gFormMain).InputString(
                        QStringLiteral("Name"), QStringLiteral("Demo"), -1);
            },
            ModalTest::LeftOpen::Closes);
    verifyActiveAgain(gFormMain);
}

void tst_WindowFrames::frameStaysOnTheScreen()
{
    // A dialog placed at the very top, as tall as the screen leaves room for with its frame:
    // it moves down so that the strip shows, and it is not cut.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins m = WindowFrame::margins(QGuiApplication::primaryScreen());
    QDialog dialog(gFormMain);
    dialog.setWindowTitle(QStringLiteral("Tall"));
    dialog.setFixedSize(area.width() / 2, area.height() - m.top() - m.bottom());
    dialog.move(area.left() + 10, area.top());
    ModalTest::operate(
            &dialog,
            [&] {
                verifyFramed(&dialog);
                QCOMPARE(WindowFrames::frameOf(&dialog)->geometry().top(), area.top());
                QVERIFY(area.contains(dialog.geometry()));
                // Moved by the program, the frame goes along.
                dialog.move(dialog.pos() + QPoint(7, 0));
                verifyFramed(&dialog);
            },
            [&dialog] { dialog.exec(); },
            ModalTest::LeftOpen::Closes);
    // Placed by the rule every dialog follows: the frame's corner where it was put.
    QDialog second(gFormMain);
    second.resize(200, 100);
    WindowFrames::moveFrameTo(&second, area.topLeft() + QPoint(40, 30));
    ModalTest::operate(
            &second,
            [&] {
                QCOMPARE(WindowFrames::frameOf(&second)->pos(), area.topLeft() + QPoint(40, 30));
            },
            [&second] { second.exec(); },
            ModalTest::LeftOpen::Closes);
}

void tst_WindowFrames::fullScreenHasNoFrame()
{
    // A window of a component: framed, then full screen without, then back with it.
    QWidget window(nullptr, Qt::Window);
    window.setObjectName(QStringLiteral("ComponentWindow"));
    window.setWindowTitle(QStringLiteral("Teacher"));
    window.resize(300, 200);
    window.show();
    verifyFramed(&window);
    window.showFullScreen();
    QTRY_VERIFY(!WindowFrames::frameOf(&window)->isVisible());
    QVERIFY(!WindowFrames::framesWindow(&window));
    window.showNormal();
    QTRY_VERIFY(WindowFrames::frameOf(&window)->isVisible());
    verifyFramed(&window);
    window.close();
    QVERIFY(!WindowFrames::frameOf(&window)->isVisible());
    verifyActiveAgain(gFormMain);
}

void tst_WindowFrames::shellToTheFrontKeepsTheDialogAbove()
{
    // A monitor asks the shell to come to the front while a dialog is open: the main window is
    // shown again, and the dialog stays above it with the keyboard.
    Road::openFromSidebar(2, 0, false, [](QDialog *dialog) {
        gFormMain->ShowShell();
        QTest::qWait(50);
        verifyFramed(dialog);
        dialog->reject();
    });
    verifyActiveAgain(gFormMain);
}

void tst_WindowFrames::nothingAddedWithAWindowManager()
{
    WindowManager::setAnswerForTests(true);
    QVERIFY(!WindowFrames::framesWindow(gFormMain));
    Road::openFromSidebar(2, 0, false, [](QDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY(!WindowFrames::framesWindow(dialog));
        const QWidget *frame = WindowFrames::frameOf(dialog);
        QVERIFY(!frame || !frame->isVisible());
        QCOMPARE(WindowFrames::frameMargins(dialog), dialog->windowHandle()->frameMargins());
        dialog->reject();
    });
    // The manager gone, the next window is framed again.
    WindowManager::clearAnswerForTests();
    Road::openFromSidebar(2, 0, false, [](QDialog *dialog) {
        verifyFramed(dialog);
        dialog->reject();
    });
}

void tst_WindowFrames::realWindowManagerIsSeen()
{
    if (!onX11()) {
        QVERIFY(!WindowManager::running()); // the offscreen platform has none
        QSKIP("needs an X server (the run under xvfb-run)");
    }
    QVERIFY(!WindowManager::running()); // a bare Xvfb
    const QString twm = QStandardPaths::findExecutable(QStringLiteral("twm"));
    if (twm.isEmpty())
        QSKIP("twm is not installed");
    // twm announces itself in no way but by taking the root window's redirect.
    QTemporaryDir dir;
    const QString rc = dir.filePath(QStringLiteral("twmrc"));
    QFile file(rc);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A bare Xvfb has only its built-in "fixed" font.
    file.write("RandomPlacement\nUsePPosition \"on\"\n");
    for (const char *font : {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"})
        file.write(QByteArray(font) + " \"fixed\"\n");
    file.close();
    QProcess manager;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    manager.setProcessEnvironment(env);
    manager.start(twm, {QStringLiteral("-f"), rc});
    QVERIFY(manager.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(WindowManager::running(), 10000);
    QDialog dialog(gFormMain);
    QVERIFY(!WindowFrames::framesWindow(&dialog));
    manager.kill();
    QVERIFY(manager.waitForFinished(5000));
    // Checked anew: the manager gone, windows are framed again.
    QTRY_VERIFY(!WindowManager::running());
    QVERIFY(WindowFrames::framesWindow(&dialog));
}

int main(int argc, char **argv)
{
    // Offscreen unless the run under xvfb-run asks for the X server.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb")))
        useOffscreenScreen(1024, 768);
    QApplication app(argc, argv);
    tst_WindowFrames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowframes.moc"
