#include "game/gui/formmain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "game/gui/formhigh.h"
#include "game/gui/formname.h"
#include "game/gui/formteile.h"
#include "game/gui/formueber.h"
#include "game/gui/hersteller.h"
#include "pictures/pictures.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "platform/messagebox.h"
#include "platform/shell.h"
#include "sound/nqdirectsound.h"
#include "widgets/label90.h"
#include "widgets/nqsiebenseg2.h"

namespace nirq {

namespace {

constexpr int Clientbreite = 578;
constexpr int Clienthoehe = 522;
const QColor Hintergrund(82, 82, 82);

QLabel* Bildfeld(QWidget* eltern, const QString& pfad, const QRect& ort) {
    auto* bild = new QLabel(eltern);
    bild->setGeometry(ort);
    bild->setPixmap(QPixmap(pfad));
    return bild;
}

TNQSiebenSeg2* Siebensegment(QWidget* eltern, int x, int y, int stellen, int overlap) {
    auto* anzeige = new TNQSiebenSeg2(eltern);
    anzeige->move(x, y);
    anzeige->setZiffernBitmap(QImage(pictures::ziffern));
    anzeige->setStellen(stellen);
    anzeige->setOverlap(overlap);
    anzeige->setWert(0);
    return anzeige;
}

}  // namespace

TPaintBox::TPaintBox(const QImage& bild, QWidget* eltern) : QWidget(eltern), FBild(bild) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter leinwand(this);
    leinwand.drawImage(QPoint(0, 0), FBild);
}

void TPaintBox::mousePressEvent(QMouseEvent* ereignis) {
    const QPoint ort = ereignis->position().toPoint();
    if (MausGedrueckt) {
        runGuarded([&] { MausGedrueckt(ort.x(), ort.y()); });
    }
}

TformMain::TformMain(const Einstellungen& einstellungen, QWidget* eltern)
    : QMainWindow(eltern), FEinstellungen(einstellungen), FZufall(einstellungen.Seed) {
    initPictures();
    FUhr.start();
    FAblauf = std::make_unique<TSpielablauf>(
        static_cast<Spielfenster&>(*this), applicationMessages(), FZufall, FEinstellungen.Programmordner,
        THighscoreOrt{FEinstellungen.Programmordner, FEinstellungen.Datenordner}, StandardSteinbilder());
    ControlsAnlegen();
    MenueAnlegen();
    FormCreate();
    formHigh = new TformHigh(FAblauf->Highscore(), this);
    formName = new TformName(this);
    formUeber = new TformUeber([this] { ZeigeHilfe("hauptue"); }, this);
}

TformMain::~TformMain() = default;

void TformMain::FormCreate() {
    FSound = new TNQDirectSound(applicationMessages(), this);
    try {
        FSound->InitSound(this);
    } catch (const std::exception&) {
        FAblauf->SoundsystemAusgefallen();
    }
}

void TformMain::ControlsAnlegen() {
    setWindowTitle(QStringLiteral("Schollix 1.0"));
    setWindowIcon(QIcon(QPixmap(pictures::schollix)));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* client = new QWidget(this);
    client->setFixedSize(Clientbreite, Clienthoehe);
    client->setAutoFillBackground(true);
    QPalette grau = client->palette();
    grau.setColor(QPalette::Window, Hintergrund);
    client->setPalette(grau);
    client->setFont(Standardschrift());
    setCentralWidget(client);

    auto* leiste = new TLabel90(client);
    leiste->setFont(Schrift(QStringLiteral("Arial"), 32));
    leiste->setGeometry(0, 0, 25, Clienthoehe);
    leiste->setCaption(QStringLiteral(" Schollix"));

    PaintBox1 = new TPaintBox(FAblauf->Bildschirm(), client);
    PaintBox1->setGeometry(QRect(QPoint(32, 8), Spielflaeche));
    PaintBox1->MausGedrueckt = [this](int x, int y) { FAblauf->PaintBox1MouseDown(x, y); };

    auto* shape1 = new QWidget(client);
    shape1->setGeometry(32, 376, 537, 49);
    shape1->setAutoFillBackground(true);
    QPalette schwarz = shape1->palette();
    schwarz.setColor(QPalette::Window, Qt::black);
    shape1->setPalette(schwarz);

    NQSiebenSeg22 = Siebensegment(client, 40, 384, 2, 0);
    QLabel* von = Beschriftung(client, QStringLiteral("von"), 96, 392, Standardschrift());
    von->setFont(Schrift(QStringLiteral("MS Sans Serif"), 13, true));
    von->resize(26, 16);
    QPalette weiss = von->palette();
    weiss.setColor(QPalette::WindowText, Qt::white);
    von->setPalette(weiss);
    NQSiebenSeg23 = Siebensegment(client, 128, 384, 2, 0);
    NQSiebenSeg21 = Siebensegment(client, 392, 384, 8, 2);

    const QString bannerbilder[] = {pictures::banner1, pictures::banner2, pictures::banner3};
    for (std::size_t i = 0; i < Banner.size(); ++i) {
        QLabel* banner = Bildfeld(client, bannerbilder[i], QRect(67, 440, 468, 60));
        banner->setCursor(Qt::PointingHandCursor);
        banner->hide();
        banner->installEventFilter(this);
        Banner[i] = banner;
    }
    // Centred under the banners; the substitute fonts are wider than the forms' own.
    QLabel* hinweis = Beschriftung(
        client,
        QStringLiteral(
            "Diese Werbebanner sind statisch eingebunden - es besteht keine Verbindung zum Internet!"),
        74, 504, Standardschrift());
    hinweis->move(67 + (468 - hinweis->width()) / 2, 504);
}

void TformMain::MenueAnlegen() {
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    NeuesSpiel1 = datei->addAction(QStringLiteral("&Neues Spiel"));
    NeuesSpiel1->setShortcut(Qt::Key_F2);
    Beenden1 = datei->addAction(QStringLiteral("&Beenden"));
    QMenu* ansicht = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    Highscore1 = ansicht->addAction(QStringLiteral("&Highscore"));
    Highscore1->setShortcut(Qt::Key_F5);
    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    Hilfe2 = hilfe->addAction(QStringLiteral("Hilfe"));
    Hilfe2->setShortcut(Qt::Key_F1);
    Bestellassistent1 = hilfe->addAction(QStringLiteral("&Bestellassistent"));
    hilfe->addSeparator();
    ber1 = hilfe->addAction(QStringLiteral("Ü&ber..."));

    connect(NeuesSpiel1, &QAction::triggered, this, guarded([this] { FAblauf->NeuesSpiel1Click(); }));
    connect(Beenden1, &QAction::triggered, this, guarded([this] {
                if (FAblauf->Beenden1Click()) {
                    close();
                }
            }));
    connect(Highscore1, &QAction::triggered, this, guarded([this] { formHigh->Anzeigen(); }));
    connect(Hilfe2, &QAction::triggered, this, guarded([this] { ZeigeHilfe("hauptue"); }));
    connect(Bestellassistent1, &QAction::triggered, this, guarded([this] { Bestellassistent1Click(); }));
    connect(ber1, &QAction::triggered, this, guarded([this] { formUeber->Anzeigen(); }));
}

void TformMain::TimerStarten() {
    auto timer = [this](int intervall, void (TSpielablauf::*handler)()) {
        auto* t = new QTimer(this);
        t->setInterval(intervall);
        connect(t, &QTimer::timeout, this, guarded([this, handler] { (FAblauf.get()->*handler)(); }));
        t->start();
        return t;
    };
    Timer1 = timer(TSpielablauf::Timer1Intervall, &TSpielablauf::Timer1Timer);
    sequenztimer = timer(TSpielablauf::SequenztimerIntervall, &TSpielablauf::sequenztimerTimer);
    abkassiertimer = timer(TSpielablauf::AbkassiertimerIntervall, &TSpielablauf::abkassiertimerTimer);
}

void TformMain::showEvent(QShowEvent* ereignis) {
    QMainWindow::showEvent(ereignis);
    if (FGezeigt) {
        return;
    }
    FGezeigt = true;
    runGuarded([this] {
        FAblauf->FormShow();
        TimerStarten();
    });
}

void TformMain::closeEvent(QCloseEvent* ereignis) {
    for (QTimer* timer : {Timer1, sequenztimer, abkassiertimer}) {
        if (timer != nullptr) {
            timer->stop();
        }
    }
    runGuarded([this] { FAblauf->FormClose(); });
    ereignis->accept();
}

bool TformMain::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() == QEvent::MouseButtonRelease &&
        std::find(Banner.begin(), Banner.end(), objekt) != Banner.end()) {
        runGuarded([this] { WebseiteOeffnen(); });
        return true;
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

void TformMain::ZeigeHilfe(const char* thema) {
    QUrl seite = QUrl::fromLocalFile(
        QString::fromStdString((FEinstellungen.Programmordner / "schollix.html").string()));
    seite.setFragment(QString::fromLatin1(thema));
    // A help page that cannot be opened does not stop the game.
    shellOpen(OpenRequest{qstringToAnsi(seite.toString(QUrl::FullyEncoded)), {}, {}});
}

void TformMain::WebseiteOeffnen() {
    shellOpen(OpenRequest{std::string(HerstellerAdresse), {}, {}});
}

void TformMain::Bestellassistent1Click() {
    const std::filesystem::path programm = FEinstellungen.Programmordner / "ordalux";
    if (!shellOpen(OpenRequest{qstringToAnsi(QString::fromStdString(programm.string())), {}, {}})) {
        applicationMessages().showMessage("Der Bestellassistent konnte nicht gestartet werden.", "Fehler",
                                          MessageIcon::Error, MessageButtons::Ok);
    }
}

void TformMain::SoundAbspielen(const std::filesystem::path& datei) {
    FSound->PlayWave(datei);
}

void TformMain::AnzeigeSetzen(Anzeige anzeige, std::int32_t wert) {
    switch (anzeige) {
        case Anzeige::Punkte:
            NQSiebenSeg21->setWert(wert);
            break;
        case Anzeige::Spalten:
            NQSiebenSeg22->setWert(wert);
            break;
        case Anzeige::Spaltenziel:
            NQSiebenSeg23->setWert(wert);
            break;
    }
}

void TformMain::BildZeigen() {
    PaintBox1->repaint();
}

void TformMain::Warten(int millisekunden) {
    QThread::msleep(static_cast<unsigned long>(millisekunden));
}

void TformMain::NachrichtenVerarbeiten() {
    QCoreApplication::processEvents();
}

std::uint32_t TformMain::Millisekunden() {
    return static_cast<std::uint32_t>(FUhr.elapsed());
}

std::string TformMain::NameErfragen() {
    return formName->NameErfragen();
}

std::string TformMain::Spielername() {
    return formName->Name();
}

void TformMain::HighscoreZeigen() {
    formHigh->Anzeigen();
}

void TformMain::BannerZeigen(int nummer) {
    for (std::size_t i = 0; i < Banner.size(); ++i) {
        Banner[i]->setVisible(static_cast<int>(i) + 1 == nummer);
    }
}

}  // namespace nirq
