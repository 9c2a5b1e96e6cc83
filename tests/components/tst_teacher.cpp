#include "automation.h"
#include "componentfakes.h"
#include "componentfixture.h"
#include "shellerror.h"
#include "testscreen.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>

#include <memory>

// The teacher as the teacher manager drives it, with a machine context and a callback object
// that record what the teacher asks of them.
class tst_Teacher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void initializeNeedsAReadyMachine_data();
    void initializeNeedsAReadyMachine();
    void modesOpenOnTheirPart_data();
    void modesOpenOnTheirPart();
    void partThatCannotBeOpenedIsTold();
    void measuredFeaturesGoToQuickTeach();
    void measuringWaitsForTheMachine();
    void programEditsAreSavedAndCompiled();
    void runWaitsForTheMachineAndReports();
    void closeTeacher_data();
    void closeTeacher();
    void operatorClosesTheTeacher();
    void closedTeacherShowsAgain();
    void terminateKeepsUnsavedText();
    void shellMayReleaseTheTeacherWhenItCompletes();
    void exitAsksTheShell();
    void callbackErrorsAreShown();
    void closePartKeepsUnsavedWork();
    void graphicsSettingsReachTheMonitors();
    void callsBeforeInitializeRaise();

private:
    QWidget *window() const;
    QPushButton *button(const char *name) const;
    QString message() const;
    QString part(const QString &relative) const
    {
        return m_fixture->path(QStringLiteral("Parts/") + relative);
    }

    std::unique_ptr<ComponentFixture> m_fixture;
    std::unique_ptr<FakeContext> m_context;
    std::unique_ptr<FakeCallback> m_callback;
    std::unique_ptr<QObject> m_teacher;
};

const QString QuickTeachSource = QStringLiteral("QuickTeach/QuickTeach.pgm");
const QString PH200 = QStringLiteral("Customers/Alder Pumps/PH200 Housing/");

void tst_Teacher::init()
{
    m_fixture = std::make_unique<ComponentFixture>();
    m_context = std::make_unique<FakeContext>();
    m_callback = std::make_unique<FakeCallback>();
    m_teacher.reset(Automation::CreateObject(QStringLiteral("ZelkDemo.Teacher")));
    QVERIFY(Automation::CallByName(m_teacher.get(),
                                   "Initialize",
                                   {QVariant::fromValue<QObject *>(m_context.get()),
                                    QVariant::fromValue<QObject *>(m_callback.get())})
                    .toBool());
}

void tst_Teacher::cleanup()
{
    if (m_teacher)
        Automation::CallByName(m_teacher.get(), "Terminate");
    m_teacher.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_callback.reset();
    m_context.reset();
    m_fixture.reset();
}

QWidget *tst_Teacher::window() const
{
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("TeacherWindow") && (!found || w->isVisible()))
            found = w;
    }
    return found;
}

QPushButton *tst_Teacher::button(const char *name) const
{
    return window()->findChild<QPushButton *>(QLatin1String(name));
}

QString tst_Teacher::message() const
{
    return window()->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
}

void tst_Teacher::initializeNeedsAReadyMachine_data()
{
    QTest::addColumn<bool>("context");
    QTest::addColumn<bool>("callback");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ready") << true << true << 7 << true;
    QTest::newRow("machine homing") << true << true << 4 << false;
    QTest::newRow("machine stopped") << true << true << 6 << false;
    QTest::newRow("no context") << false << true << 7 << false;
    QTest::newRow("no callback") << true << false << 7 << false;
}

void tst_Teacher::initializeNeedsAReadyMachine()
{
    QFETCH(bool, context);
    QFETCH(bool, callback);
    QFETCH(int, state);
    QFETCH(bool, accepted);
    m_context->state = state;
    std::unique_ptr<QObject> teacher(Automation::CreateObject(QStringLiteral("ZelkDemo.Teacher")));
    const QVariant ok = Automation::CallByName(
            teacher.get(),
            "Initialize",
            {QVariant::fromValue<QObject *>(context ? m_context.get() : nullptr),
             QVariant::fromValue<QObject *>(callback ? m_callback.get() : nullptr)});
    QCOMPARE(ok.toBool(), accepted);
    QCOMPARE(Automation::GetProperty(teacher.get(), "TeacherActive").toBool(), accepted);
}

void tst_Teacher::modesOpenOnTheirPart_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("lastMode");
    QTest::newRow("measure") << "Measure"
                             << "MeasurePage"
                             << "Measure";
    QTest::newRow("run") << "RunMode"
                         << "RunPage"
                         << "Run";
    QTest::newRow("program") << "EditPart"
                             << "ProgramPage"
                             << "Program";
}

void tst_Teacher::modesOpenOnTheirPart()
{
    QFETCH(QString, member);
    QFETCH(QString, page);
    QFETCH(QString, lastMode);
    ComponentFixture::set(
            QStringLiteral("Ortavo\\Settings"), QStringLiteral("LastMode"), QString());
    const QVariantList args
            = member == QLatin1String("EditPart")
                      ? QVariantList{part(QStringLiteral("QuickTeach/partinfo.ini"))}
                      : QVariantList{};
    Automation::CallByName(m_teacher.get(), member.toLatin1().constData(), args);
    QWidget *w = window();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->findChild<QStackedWidget *>()->currentWidget()->objectName(), page);
    QVERIFY(w->windowTitle().contains(QLatin1String("QuickTeach")));
    QCOMPARE(ComponentFixture::get(QStringLiteral("Ortavo\\Settings"), QStringLiteral("LastMode")),
             lastMode);
    if (page == QLatin1String("ProgramPage")) {
        QCOMPARE(w->findChild<QPlainTextEdit *>(QStringLiteral("txtProgram"))->toPlainText(),
                 ComponentFixture::readFile(part(QuickTeachSource)));
    }
}

void tst_Teacher::partThatCannotBeOpenedIsTold()
{
    // The teacher manager does not expect an error here: the window tells the operator.
    Automation::CallByName(
            m_teacher.get(), "EditPart", {part(QStringLiteral("Nowhere/partinfo.ini"))});
    QVERIFY(message().contains(QLatin1String("cannot be opened")));
    QVERIFY(window()->findChild<QPlainTextEdit *>(QStringLiteral("txtProgram"))->isReadOnly());
    QVERIFY(Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool());
}

void tst_Teacher::measuredFeaturesGoToQuickTeach()
{
    Automation::CallByName(m_teacher.get(), "Measure");
    button("cmdCircle")->click();
    QCOMPARE(m_callback->calls, QStringList{QStringLiteral("EditStart:QuickTeach")});
    QCOMPARE(m_context->probes, QList<int>{4});
    QCOMPARE(Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool(), false);
    button("cmdPlane")->click();
    QCOMPARE(m_callback->calls.size(), 1);

    button("cmdSaveFeatures")->click();
    QCOMPARE(m_callback->calls.last(), QStringLiteral("EditStop"));
    QVERIFY(Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool());
    const QString source = ComponentFixture::readFile(part(QuickTeachSource));
    QVERIFY(source.contains(QLatin1String("CIRCLE \"CIR1\" POINTS 4 PLANE XY NOMINAL X=")));
    QVERIFY(source.indexOf(QLatin1String("PLANE \"PLN1\""))
            < source.indexOf(QLatin1String("\nEND")));
    QVERIFY(ComponentFixture::readFile(part(QStringLiteral("QuickTeach/QuickTeach.exe")))
                    .contains(QLatin1String("STEPS 6\n")));

    // The next circle is named after the ones the program holds already.
    button("cmdCircle")->click();
    button("cmdSaveFeatures")->click();
    QVERIFY(ComponentFixture::readFile(part(QuickTeachSource))
                    .contains(QLatin1String("CIRCLE \"CIR2\"")));
}

void tst_Teacher::measuringWaitsForTheMachine()
{
    Automation::CallByName(m_teacher.get(), "Measure");
    m_context->state = 5;
    button("cmdPoint")->click();
    QVERIFY(message().contains(QLatin1String("not ready")));
    QVERIFY(m_callback->calls.isEmpty());
    QVERIFY(m_context->probes.isEmpty());
    QVERIFY(Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool());
}

void tst_Teacher::programEditsAreSavedAndCompiled()
{
    Automation::CallByName(
            m_teacher.get(), "EditPart", {part(PH200 + QLatin1String("partinfo.ini"))});
    auto *editor = window()->findChild<QPlainTextEdit *>(QStringLiteral("txtProgram"));
    const QString original = editor->toPlainText();
    const QString program = part(PH200 + QLatin1String("PH200 Housing.exe"));
    editor->setPlainText(original + QLatin1String("; checked by the night shift\n"));
    QCOMPARE(m_callback->calls, QStringList{QStringLiteral("EditStart:PH200 Housing")});
    button("cmdSaveProgram")->click();
    QCOMPARE(m_callback->calls.last(), QStringLiteral("EditStop"));
    QVERIFY(ComponentFixture::readFile(part(PH200 + QLatin1String("PH200 Housing.pgm")))
                    .endsWith(QLatin1String("night shift\n")));
    QVERIFY(ComponentFixture::readFile(program).contains(QLatin1String("STEPS 18\n")));

    // A source that does not compile is kept; the program stays as it was.
    const QString compiled = ComponentFixture::readFile(program);
    editor->setPlainText(original.left(original.lastIndexOf(QLatin1String("END")))
                         + QLatin1String("WIBBLE \"X\"\nEND\n"));
    button("cmdSaveProgram")->click();
    QVERIFY(ComponentFixture::readFile(part(PH200 + QLatin1String("PH200 Housing.pgm")))
                    .contains(QLatin1String("WIBBLE")));
    QCOMPARE(ComponentFixture::readFile(program), compiled);
    QVERIFY(window()->findChild<QLabel *>(QStringLiteral("lblProblems"))
                    ->text()
                    .contains(QLatin1String("unknown step \"WIBBLE\"")));
}

void tst_Teacher::runWaitsForTheMachineAndReports()
{
    Automation::CallByName(m_teacher.get(), "RunMode");
    auto *parts = window()->findChild<QComboBox *>(QStringLiteral("cboPart"));
    const int index = parts->findData(part(PH200 + QLatin1String("partinfo.ini")));
    QVERIFY(index >= 0);
    parts->setCurrentIndex(index);
    // Only compiled parts can run.
    QCOMPARE(parts->findData(part(QStringLiteral("Customers/Alder Pumps/IC45 Cover/partinfo.ini"))),
             -1);

    button("cmdStart")->click();
    QVERIFY(!Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool());
    QTRY_VERIFY(!m_context->probes.isEmpty());
    // The machine stops under the probe: the run waits at its step.
    m_context->state = 6;
    QTRY_VERIFY(message().contains(QLatin1String("waits")));
    m_context->state = 7;
    button("cmdStart")->click();
    QTRY_VERIFY_WITH_TIMEOUT(message().contains(QLatin1String("ran to its end")), 20000);
    // Six features, and the one cut short probed again.
    QCOMPARE(m_context->probes.size(), 7);
    QVERIFY(Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool());

    const QDir reports(part(PH200 + QLatin1String("Reports")));
    QStringList files
            = reports.entryList({QStringLiteral("PH200 Housing 2*.txt")}, QDir::Files, QDir::Time);
    QCOMPARE(files.size(), 2); // the demo's report and this run's
    const QString report = ComponentFixture::readFile(reports.filePath(files.first()));
    QVERIFY(report.startsWith(QLatin1String("Part      PH200 Housing (PH200-01 rev C)\n")));
    QVERIFY(report.contains(QLatin1String(", Demo CMM, off-line\n")));
    QVERIFY(report.contains(QLatin1String("Operator  Demo Operator\n")));
    QVERIFY(report.contains(QRegularExpression(
            QStringLiteral("\nB +DI +62\\.0000 +6[12]\\.\\d{4} +0\\.0300 +0\\.0000 "))));
    QVERIFY(report.contains(
            QRegularExpression(QStringLiteral("\nH1 +DI +8\\.5000 +8\\.\\d{4}\n"))));
    QVERIFY(report.contains(QRegularExpression(QStringLiteral(
            "\nH1-H3 +DS +80\\.0000 +(80\\.0|79\\.9)\\d{3} +0\\.0500 +-0\\.0500 "))));
}

void tst_Teacher::closeTeacher_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("kept");
    QTest::newRow("nothing unsaved") << false << "" << false;
    QTest::newRow("unsaved, discarded") << true << "cmdDiscardChanges" << false;
    QTest::newRow("unsaved, saved") << true << "cmdSaveChanges" << true;
}

void tst_Teacher::closeTeacher()
{
    QFETCH(bool, unsaved);
    QFETCH(QString, answer);
    QFETCH(bool, kept);
    Automation::CallByName(m_teacher.get(), "Measure");
    if (unsaved)
        button("cmdCylinder")->click();
    Automation::CallByName(m_teacher.get(), "CloseTeacher");
    if (unsaved) {
        // The operator decides first; meanwhile the teacher is still active.
        QVERIFY(Automation::GetProperty(m_teacher.get(), "TeacherActive").toBool());
        auto *box = window()->findChild<QMessageBox *>(QStringLiteral("msgClose"));
        QVERIFY(box);
        QVERIFY(!box->findChild<QPushButton *>(QStringLiteral("cmdKeepOpen")));
        box->findChild<QPushButton *>(answer)->click();
    }
    QVERIFY(!Automation::GetProperty(m_teacher.get(), "TeacherActive").toBool());
    QVERIFY(!window()->isVisible());
    QCOMPARE(ComponentFixture::readFile(part(QuickTeachSource)).contains(QLatin1String("CYL1")),
             kept);
    // The shell completes a teacher it closed itself.
    QVERIFY(!m_callback->calls.contains(QStringLiteral("TeacherComplete")));
    if (unsaved)
        QCOMPARE(m_callback->calls.last(), QStringLiteral("EditStop"));
}

void tst_Teacher::operatorClosesTheTeacher()
{
    Automation::CallByName(m_teacher.get(), "Measure");
    button("cmdPoint")->click();
    button("cmdClose")->click();
    auto *box = window()->findChild<QMessageBox *>(QStringLiteral("msgClose"));
    QVERIFY(box);
    box->findChild<QPushButton *>(QStringLiteral("cmdKeepOpen"))->click();
    QVERIFY(Automation::GetProperty(m_teacher.get(), "TeacherActive").toBool());

    button("cmdClose")->click();
    window()->findChild<QMessageBox *>(QStringLiteral("msgClose"))
            ->findChild<QPushButton *>(QStringLiteral("cmdDiscardChanges"))
            ->click();
    QCOMPARE(m_callback->calls,
             (QStringList{QStringLiteral("EditStart:QuickTeach"),
                          QStringLiteral("EditStop"),
                          QStringLiteral("TeacherComplete")}));
    QVERIFY(!Automation::GetProperty(m_teacher.get(), "TeacherActive").toBool());
}

void tst_Teacher::closedTeacherShowsAgain()
{
    Automation::CallByName(m_teacher.get(), "RunMode");
    Automation::CallByName(m_teacher.get(), "CloseTeacher");
    QVERIFY(!Automation::GetProperty(m_teacher.get(), "TeacherActive").toBool());
    Automation::CallByName(m_teacher.get(), "ShowForm");
    QVERIFY(Automation::GetProperty(m_teacher.get(), "TeacherActive").toBool());
    QVERIFY(window()->isVisible());
    QCOMPARE(window()->findChild<QStackedWidget *>()->currentWidget()->objectName(),
             QStringLiteral("RunPage"));
}

void tst_Teacher::terminateKeepsUnsavedText()
{
    const QString source = part(PH200 + QLatin1String("PH200 Housing.pgm"));
    const QString original = ComponentFixture::readFile(source);
    Automation::CallByName(
            m_teacher.get(), "EditPart", {part(PH200 + QLatin1String("partinfo.ini"))});
    window()->findChild<QPlainTextEdit *>(QStringLiteral("txtProgram"))
            ->appendPlainText(QStringLiteral("; typed, never saved"));
    Automation::CallByName(m_teacher.get(), "Terminate");
    QVERIFY(!Automation::GetProperty(m_teacher.get(), "TeacherActive").toBool());
    // The source stays as it was on disk; what was typed waits beside it.
    QCOMPARE(ComponentFixture::readFile(source), original);
    QVERIFY(ComponentFixture::readFile(source + QLatin1String(".recovered"))
                    .endsWith(QLatin1String("; typed, never saved")));
}

void tst_Teacher::shellMayReleaseTheTeacherWhenItCompletes()
{
    Automation::CallByName(m_teacher.get(), "Measure");
    QPointer<QObject> teacher(m_teacher.get());
    // The teacher manager releases the teacher inside TeacherComplete.
    m_callback->onComplete = [this] {
        m_teacher.reset();
    };
    button("cmdClose")->click();
    QVERIFY(!teacher);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_callback->calls, QStringList{QStringLiteral("TeacherComplete")});
}

void tst_Teacher::exitAsksTheShell()
{
    Automation::CallByName(m_teacher.get(), "Measure");
    button("cmdExit")->click();
    QCOMPARE(m_callback->calls, QStringList{QStringLiteral("TeacherExitRequest")});
    // Only a request: the teacher goes on until the shell closes it.
    QVERIFY(Automation::GetProperty(m_teacher.get(), "TeacherActive").toBool());
}

void tst_Teacher::callbackErrorsAreShown()
{
    m_callback->failOn = QStringLiteral("EditStart");
    Automation::CallByName(m_teacher.get(), "Measure");
    button("cmdSphere")->click();
    QVERIFY(message().contains(QLatin1String("The shell is busy.")));
    QVERIFY(!Automation::GetProperty(m_teacher.get(), "ReadyToClose").toBool());
    QVERIFY(window()->isVisible());
}

void tst_Teacher::closePartKeepsUnsavedWork()
{
    Automation::CallByName(
            m_teacher.get(), "EditPart", {part(PH200 + QLatin1String("partinfo.ini"))});
    auto *editor = window()->findChild<QPlainTextEdit *>(QStringLiteral("txtProgram"));
    editor->appendPlainText(QStringLiteral("; unsaved"));
    try {
        Automation::CallByName(m_teacher.get(), "ClosePart");
        QFAIL("unsaved work was closed");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 91);
        QVERIFY(e.description().contains(QLatin1String("PH200 Housing")));
    }
    QVERIFY(editor->toPlainText().endsWith(QLatin1String("; unsaved")));

    button("cmdRevert")->click();
    Automation::CallByName(m_teacher.get(), "ClosePart");
    // The program page goes back to the quick-teach part.
    QCOMPARE(editor->toPlainText(), ComponentFixture::readFile(part(QuickTeachSource)));
    QCOMPARE(m_callback->calls,
             (QStringList{QStringLiteral("EditStart:PH200 Housing"), QStringLiteral("EditStop")}));
}

void tst_Teacher::graphicsSettingsReachTheMonitors()
{
    Automation::CallByName(m_teacher.get(), "MonitorMessagePost", {qint16(0), QString()});
    QCOMPARE(m_context->messages,
             (QStringList{QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor:0"),
                          QStringLiteral("Ortavo\\Offline\\Monitors\\PromptMonitor:0"),
                          QStringLiteral("Ortavo\\Offline\\Monitors\\StatusMonitor:0")}));
    m_context->messages.clear();
    Automation::CallByName(m_teacher.get(), "MonitorMessagePost", {qint16(3), QString()});
    QVERIFY(m_context->messages.isEmpty());
}

void tst_Teacher::callsBeforeInitializeRaise()
{
    std::unique_ptr<QObject> teacher(Automation::CreateObject(QStringLiteral("ZelkDemo.Teacher")));
    QVERIFY(!Automation::GetProperty(teacher.get(), "TeacherActive").toBool());
    QVERIFY(Automation::GetProperty(teacher.get(), "ReadyToClose").toBool());
    try {
        Automation::CallByName(teacher.get(), "Measure");
        QFAIL("a teacher without a machine opened");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 91);
    }
}

ZELK_TEST_MAIN_ON_SCREEN(tst_Teacher, 1024, 768)
#include "tst_teacher.moc"
