#include "installer/form1.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <exception>

#include "installer/hostfunctions.h"
#include "package/xmlerror.h"
#include "platform/codepage.h"
#include "script/script_error.h"

namespace nirq {
namespace {

QFont formFont(int points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"), points);
    font.setBold(bold);
    return font;
}

std::string packageErrorText(const std::filesystem::path& file, const TXMLError& error) {
    const QString name = QString::fromUtf8(file.native());
    if (!std::filesystem::exists(file)) {
        return qstringToAnsi(QStringLiteral(u"Das Installationspaket \u201E%1\u201C wurde nicht gefunden.\r"
                                            u"Es muss im selben Ordner liegen wie das Installationsprogramm.")
                                 .arg(name));
    }
    return qstringToAnsi(
        QStringLiteral(u"Das Installationspaket \u201E%1\u201C ist besch\u00E4digt und kann nicht "
                       u"gelesen werden.\r%2")
            .arg(name, QString::fromUtf8(error.what())));
}

}  // namespace

TForm1::TForm1(std::filesystem::path packageFile, MessageSink& messages)
    : packageFile_(std::move(packageFile)),
      messages_(messages),
      Panel1(new QLabel(this)),
      Label1(new QLabel(Panel1)),
      Timer1(new QTimer(this)),
      CInterpreter1(messages),
      textFunctions_(messages),
      installActions_(XML1, uninstallList_, messages) {
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(314, 113);
    setFont(formFont(8, false));

    Panel1->setGeometry(0, 0, 314, 113);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFont(formFont(12, true));
    Panel1->setText(QStringLiteral("Installation wird vorbereitet..."));

    Label1->setFont(formFont(8, true));
    Label1->setText(QStringLiteral("Nirq-Installer 2.1"));
    Label1->move(105, 88);
    Label1->adjustSize();  // labels size themselves to their caption

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    Timer1->setInterval(600);
    Timer1->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5% early
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    hostLibrary_.add(textFunctions_.functions());
    hostLibrary_.add(installFunctions(installActions_));
    hostLibrary_.add(windowFunctions(messages_));
    CInterpreter1.OnInitialize = [this](TCInterpreter& interpreter) { registerHostFunctions(interpreter); };
    CInterpreter1.OnExecuteCustomFunction = hostLibrary_.executor();
    onFinished = [](int status) { QCoreApplication::exit(status); };
}

TForm1::~TForm1() = default;

bool TForm1::FormCreate() {
    try {
        XML1.LoadFromFile(packageFile_);
        CInterpreter1.LoadProgram(XML1.GetText(XML1.Root(), "xml.program.text"));
    } catch (const TXMLError& error) {
        messages_.showMessage(packageErrorText(packageFile_, error), "Fehler", MessageIcon::Error,
                              MessageButtons::Ok);
        return false;
    } catch (const ScriptError& error) {
        showError(error.message());
        return false;
    }
    Timer1->start();
    return true;
}

void TForm1::registerHostFunctions(TCInterpreter& interpreter) {
    for (const std::string_view name : kRegistrationOrder) {
        hostLibrary_.registerFunction(interpreter, name);
    }
}

void TForm1::showError(std::string_view text) {
    messages_.showMessage(text, "Fehler", MessageIcon::Error, MessageButtons::Ok);
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    // The start window vanishes but stays the owner of the script's windows.
    hide();
    int status = 0;
    try {
        tErgebnis result;
        CInterpreter1.CallFunction("main", CInterpreter1.GlobalScope(), result, "");
    } catch (const ScriptError& error) {
        showError(error.message());
        status = 1;
    } catch (const TXMLError& error) {  // a package path with an index that is not a number
        showError(qstringToAnsi(QString::fromUtf8(error.what())));
        status = 1;
    } catch (const std::bad_alloc&) {
        showError("Zu wenig Arbeitsspeicher!");
        status = 1;
    } catch (const std::exception& error) {
        showError(qstringToAnsi(QString::fromLocal8Bit(error.what())));
        status = 1;
    }
    onFinished(status);
}

}  // namespace nirq
