#include "installer/gui/form1.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "platform/paths.h"
#include "widgets/accessibility.h"

namespace nirq {
namespace {

QFont formFont(int points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"), points);
    font.setBold(bold);
    return font;
}

}  // namespace

TForm1::TForm1(std::filesystem::path packageFile, InstallerHost& host)
    : packageFile_(std::move(packageFile)),
      host_(host),
      Panel1(new QLabel(this)),
      Label1(new QLabel(Panel1)),
      Timer1(new QTimer(this)),
      NQOrdnerDialog1(host.messages()) {
    NQOrdnerDialog1.Title = QStringLiteral(u"Zielordner w\u00E4hlen");
    NQOrdnerDialog1.AllowNewDir = true;
    setWindowTitle(QStringLiteral("Form1"));
    setAccessibleRole(*this, QAccessible::Window);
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
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1Timer(); }));

    onFinished = [](int status) { QCoreApplication::exit(status); };
}

TForm1::~TForm1() = default;

bool TForm1::FormCreate() {
    if (const std::optional<std::string> error = host_.load(packageFile_)) {
        showError(*error);
        return false;
    }
    Timer1->start();
    return true;
}

void TForm1::showError(std::string_view text) {
    host_.messages().showMessage(text, "Fehler", MessageIcon::Error, MessageButtons::Ok);
}

std::optional<std::string> TForm1::chooseFolder() {
    while (NQOrdnerDialog1.Execute()) {
        // Exactly, or through a bound drive letter: never a changed path.
        if (const std::optional<std::filesystem::path> folder = NQOrdnerDialog1.NativeDirectory()) {
            return scriptFolderFromNative(*folder);
        }
        showError(qstringToAnsi(QStringLiteral(u"Der Ordner \u201E%1\u201C l\u00E4sst sich nicht eindeutig "
                                               u"finden. Bitte w\u00E4hlen Sie ihn noch einmal.")
                                    .arg(NQOrdnerDialog1.Directory)));
    }
    return std::nullopt;
}

// The script's forms are windows owned by this one.
void TForm1::closeScriptWindows() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            child->close();
        }
    }
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    // The start window vanishes but stays the owner of the script's windows.
    hide();
    int status = 0;
    try {
        scriptRunning_ = true;
        status = host_.runMain();
        scriptRunning_ = false;
        closeScriptWindows();  // also those of a script that ended with ExitInstaller
    } catch (...) {            // also what a click function inside a modal window threw
        scriptRunning_ = false;
        closeScriptWindows();
        // The text may name a folder that Windows-1252 cannot express: it is shown whole.
        const QString text = errorMessage(std::current_exception());
        host_.messages().showText(errorNote.isEmpty() ? text : text + QStringLiteral("\n\n") + errorNote,
                                  "Fehler", MessageIcon::Error, MessageButtons::Ok);
        reportEndedRun(host_.messages(), text, host_.interpreter().statementLine());
        status = 1;
    }
    onFinished(status);
}

}  // namespace nirq
