/*
 * Builds the main window and connects it with the game logic in FAblauf, in both directions.
 * Mouse, keys, menu and three timers call into FAblauf; it calls back through the Spielfenster
 * functions to set displays, repaint, play sounds, wait and show dialogs. FAblauf must exist
 * before the controls, which take its picture, and before the highscore dialog, which refers to
 * its table. The timers start with the first showing and stop on closing. Options are changed
 * through the menu, applied to FAblauf and saved.
 */
#include "game/gui/formmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <algorithm>
#include <exception>

#include "game/gui/formhigh.h"
#include "game/gui/formhilfe.h"
#include "game/gui/formname.h"
#include "game/gui/formteile.h"
#include "game/gui/formueber.h"
#include "game/gui/hersteller.h"
#include "game/gui/spieltimer.h"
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
    // Qt does not clear the background for an opaque widget, so paintEvent has to cover the whole
    // area with the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // the group preview follows the mouse
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter leinwand(this);
    leinwand.drawImage(QPoint(0, 0), FBild);
    if (Ueberlagerung) {
        runGuarded([&] { Ueberlagerung(leinwand); });
    }
}

// A double click counts as two presses, since QWidget passes it on to this handler by default.
void TPaintBox::mousePressEvent(QMouseEvent* ereignis) {
    const QPoint ort = ereignis->position().toPoint();
    if (MausGedrueckt) {
        runGuarded([&] { MausGedrueckt(ort.x(), ort.y()); });
    }
}

void TPaintBox::mouseMoveEvent(QMouseEvent* ereignis) {
    const QPoint ort = ereignis->position().toPoint();
    if (MausBewegt) {
        runGuarded([&] { MausBewegt(ort.x(), ort.y()); });
    }
}

void TPaintBox::leaveEvent(QEvent*) {
    if (MausWeg) {
        runGuarded([&] { MausWeg(); });
    }
}

TformMain::TformMain(const Einstellungen& einstellungen, QWidget* eltern)
    : QMainWindow(eltern),
      FEinstellungen(einstellungen),
      FOptionen(tSpieloptionen::Laden(einstellungen.Optionendatei)),
      FZufall(einstellungen.Seed) {
    initPictures();
    MitgelieferteSchriftenLaden(FEinstellungen.Programmordner);
    // FAblauf receives this window and may ask it for Millisekunden, so the clock has to run
    // first.
    FUhr.start();
    // The controls do not exist yet: the constructor called here must not reach for the displays
    // or the board.
    FAblauf = std::make_unique<TSpielablauf>(
        static_cast<Spielfenster&>(*this), applicationMessages(), FZufall, FEinstellungen.Programmordner,
        THighscoreOrt{FEinstellungen.Programmordner, FEinstellungen.Datenordner}, StandardSteinbilder());
    ControlsAnlegen();
    MenueAnlegen();
    FormCreate();
    formHigh = new TformHigh(FAblauf->Highscore(), this);
    formName = new TformName(this);
    formUeber = new TformUeber([this] { ZeigeHilfe("hauptue"); }, this);
    formHilfe = new TformHilfe(this);
    OptionenAnwenden();
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            guarded([this](Qt::ApplicationState zustand) {
                // This looks at the application, not the window, so the game's own dialogs do not
                // cause a pause.
                if (zustand != Qt::ApplicationActive) {
                    AutomatischPausieren();
                }
            }));
    // The window keeps the size of its parts: the client area of the design and the menu bar.
    setFixedSize(sizeHint());
    Zentrieren(*this);
}

// Members such as FAblauf are destroyed before the base class deletes the child widgets, so no
// child may use FAblauf in its destructor.
TformMain::~TformMain() = default;

void TformMain::FormCreate() {
    // FSound exists even when InitSound fails, so SoundAbspielen still has an object to call; the
    // game goes on and FAblauf learns of the failure.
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
    // The fixed size gives the window its size hint, to which the menu bar is added.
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
    // The box has the size of the playing area, so mouse positions in it are picture positions
    // without conversion.
    PaintBox1->setGeometry(QRect(QPoint(32, 8), Spielflaeche));
    PaintBox1->MausGedrueckt = [this](int x, int y) { FAblauf->PaintBox1MouseDown(x, y); };
    PaintBox1->MausBewegt = [this](int x, int y) { FAblauf->MausBewegt(x, y); };
    PaintBox1->MausWeg = [this] { FAblauf->MausWeg(); };
    PaintBox1->Ueberlagerung = [this](QPainter& leinwand) { FAblauf->UeberlagerungZeichnen(leinwand); };

    auto* shape1 = new QWidget(client);
    shape1->setGeometry(32, 376, 537, 49);
    shape1->setAutoFillBackground(true);
    QPalette schwarz = shape1->palette();
    schwarz.setColor(QPalette::Window, Qt::black);
    shape1->setPalette(schwarz);

    // The row reads as columns reached, "von", columns wanted; the display on the right holds the
    // points. AnzeigeSetzen relies on this assignment.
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
    // Banner must not have more entries than bannerbilder, which holds three.
    for (std::size_t i = 0; i < Banner.size(); ++i) {
        QLabel* banner = Bildfeld(client, bannerbilder[i], QRect(67, 440, 468, 60));
        banner->setCursor(Qt::PointingHandCursor);
        banner->hide();
        // A QLabel has no click signal, so eventFilter watches for the mouse release.
        banner->installEventFilter(this);
        Banner[i] = banner;
    }
    QLabel* hinweis = Beschriftung(
        client,
        QStringLiteral(
            "Diese Werbebanner sind statisch eingebunden - es besteht keine Verbindung zum Internet!"),
        74, 504, Standardschrift());
    hinweis->setObjectName(QStringLiteral("Label2"));
    hinweis->resize(429, 13);
}

void TformMain::MenueAnlegen() {
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    NeuesSpiel1 = datei->addAction(QStringLiteral("&Neues Spiel"));
    NeuesSpiel1->setShortcut(Qt::Key_F2);
    Pause1 = datei->addAction(QStringLiteral("&Pause"));
    Pause1->setCheckable(true);
    Pause1->setShortcuts({QKeySequence(Qt::Key_P), QKeySequence(Qt::Key_Pause)});
    datei->addSeparator();
    AutomatischPausieren1 = datei->addAction(QStringLiteral("&Automatisch pausieren"));
    Tastatur1 = datei->addAction(QStringLiteral("Mit der &Tastatur spielen"));
    datei->addSeparator();
    Beenden1 = datei->addAction(QStringLiteral("&Beenden"));
    QMenu* ansicht = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    Highscore1 = ansicht->addAction(QStringLiteral("&Highscore"));
    Highscore1->setShortcut(Qt::Key_F5);
    ansicht->addSeparator();
    Gruppenvorschau1 = ansicht->addAction(QStringLiteral("&Gruppenvorschau"));
    Klaenge1 = ansicht->addAction(QStringLiteral("&Klänge"));
    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    Hilfe2 = hilfe->addAction(QStringLiteral("Hilfe"));
    Hilfe2->setShortcut(Qt::Key_F1);
    Bestellassistent1 = hilfe->addAction(QStringLiteral("&Bestellassistent"));
    hilfe->addSeparator();
    ber1 = hilfe->addAction(QStringLiteral("Ü&ber..."));

    connect(NeuesSpiel1, &QAction::triggered, this, guarded([this] { FAblauf->NeuesSpiel1Click(); }));
    // A checkable action has already flipped its mark when triggered arrives, so the mark is set
    // again from the real state at the end. Pausieren returns false when it starts no pause; then
    // Fortsetzen is tried, which resumes a paused game.
    connect(Pause1, &QAction::triggered, this, guarded([this] {
                if (!FAblauf->Pausieren()) {
                    FAblauf->Fortsetzen();
                }
                Pause1->setChecked(FAblauf->Pausiert());  // no pause while no game runs
            }));
    auto option = [this](QAction* aktion, bool tSpieloptionen::*feld) {
        aktion->setCheckable(true);
        // The mark is set before the connection is made, so building the menu does not save the
        // options.
        aktion->setChecked(FOptionen.*feld);
        connect(aktion, &QAction::toggled, this, guarded([this, feld](bool an) { OptionAendern(feld, an); }));
    };
    option(AutomatischPausieren1, &tSpieloptionen::AutomatischPausieren);
    option(Tastatur1, &tSpieloptionen::Tastatur);
    option(Gruppenvorschau1, &tSpieloptionen::Gruppenvorschau);
    option(Klaenge1, &tSpieloptionen::Klaenge);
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

void TformMain::OptionAendern(bool tSpieloptionen::*option, bool an) {
    if (FOptionen.*option == an) {
        return;
    }
    FOptionen.*option = an;
    // Applied before saving, so the choice already holds if writing the file fails.
    OptionenAnwenden();
    FOptionen.Speichern(FEinstellungen.Optionendatei);
}

void TformMain::OptionenAnwenden() {
    FAblauf->KlaengeSetzen(FOptionen.Klaenge);
    FAblauf->GruppenvorschauSetzen(FOptionen.Gruppenvorschau);
    // Switching the keyboard on needs no call, since keyPressEvent reads the option at each key.
    if (!FOptionen.Tastatur) {
        FAblauf->RahmenVerbergen();
    }
}

void TformMain::AutomatischPausieren() {
    if (FOptionen.AutomatischPausieren) {
        FAblauf->Pausieren();
    }
}

// Makes one timer for each of three handlers of TSpielablauf, owned by this window. Until this has
// run there are no timers, hence the null checks in closeEvent and PauseGeaendert.
void TformMain::TimerStarten() {
    auto timer = [this](const char* name, int intervall, void (TSpielablauf::*handler)()) {
        auto* t = new TSpieltimer(QString::fromLatin1(name), intervall, this);
        connect(t, &QTimer::timeout, this, guarded([this, handler] { (FAblauf.get()->*handler)(); }));
        t->start();
        return t;
    };
    Timer1 = timer("Timer1", TSpielablauf::Timer1Intervall, &TSpielablauf::Timer1Timer);
    sequenztimer =
        timer("sequenztimer", TSpielablauf::SequenztimerIntervall, &TSpielablauf::sequenztimerTimer);
    abkassiertimer =
        timer("abkassiertimer", TSpielablauf::AbkassiertimerIntervall, &TSpielablauf::abkassiertimerTimer);
}

void TformMain::showEvent(QShowEvent* ereignis) {
    QMainWindow::showEvent(ereignis);
    if (FGezeigt) {
        return;
    }
    // Qt sends a show event again when a hidden window reappears; a second pass would create a
    // second set of timers and double the game's ticks. The flag is set before FormShow, so a show
    // event during it is caught as well.
    FGezeigt = true;
    runGuarded([this] {
        FAblauf->FormShow();
        TimerStarten();
    });
}

void TformMain::closeEvent(QCloseEvent* ereignis) {
    // Stopped first, so that no tick reaches the game after FormClose.
    for (QTimer* timer : {Timer1, sequenztimer, abkassiertimer}) {
        if (timer != nullptr) {
            timer->stop();
        }
    }
    runGuarded([this] { FAblauf->FormClose(); });
    formHilfe->close();
    // Closing is not questioned here; the Beenden1 menu item asks FAblauf beforehand.
    ereignis->accept();
}

void TformMain::changeEvent(QEvent* ereignis) {
    QMainWindow::changeEvent(ereignis);
    // Minimising need not take the focus from the application, for instance while its help window
    // is active. If both reports come, the second finds the game paused already.
    if (ereignis->type() == QEvent::WindowStateChange && isMinimized()) {
        runGuarded([this] { AutomatischPausieren(); });
    }
}

void TformMain::keyPressEvent(QKeyEvent* ereignis) {
    if (!FOptionen.Tastatur || ereignis->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QMainWindow::keyPressEvent(ereignis);
        return;
    }
    // Starts as true and is cleared for unknown keys, which then go to the base class so that Qt
    // can pass them on.
    bool behandelt = true;
    runGuarded([&] {
        switch (ereignis->key()) {
            case Qt::Key_Left:
                // The steps are column and row; rows count downwards, so up is -1.
                FAblauf->RahmenBewegen(-1, 0);
                break;
            case Qt::Key_Right:
                FAblauf->RahmenBewegen(1, 0);
                break;
            case Qt::Key_Up:
                FAblauf->RahmenBewegen(0, -1);
                break;
            case Qt::Key_Down:
                FAblauf->RahmenBewegen(0, 1);
                break;
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                FAblauf->RahmenKlicken();
                break;
            default:
                behandelt = false;
                break;
        }
    });
    if (!behandelt) {
        QMainWindow::keyPressEvent(ereignis);
    }
}

bool TformMain::eventFilter(QObject* objekt, QEvent* ereignis) {
    // Returning true ends the handling of the release; events of other kinds or from other objects
    // go on to the base class.
    if (ereignis->type() == QEvent::MouseButtonRelease &&
        std::find(Banner.begin(), Banner.end(), objekt) != Banner.end()) {
        runGuarded([this] { WebseiteOeffnen(); });
        return true;
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

void TformMain::ZeigeHilfe(const char* thema) {
    // Opened from the about box, which is modal, the help window belongs to it, or the box
    // would block it.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* eltern = modal == formUeber ? static_cast<QWidget*>(formUeber) : this;
    // setParent hides the window, so it is called only on a real change of owner. Qt::Window must
    // be given again, or the help would become a part inside its parent.
    if (formHilfe->parentWidget() != eltern) {
        formHilfe->setParent(eltern, Qt::Window);
    }
    const std::filesystem::path seite = FEinstellungen.Programmordner / "schollix.html";
    if (!formHilfe->Zeigen(seite, QString::fromLatin1(thema))) {
        // A help page that cannot be shown does not stop the game.
        applicationMessages().showMessage(
            "Die Hilfe wurde nicht gefunden:\r" + qstringToAnsi(QString::fromStdString(seite.string())),
            "Fehler", MessageIcon::Error, MessageButtons::Ok);
    }
}

void TformMain::WebseiteOeffnen() {
    if (!shellOpen(OpenRequest{std::string(HerstellerAdresse), {}, {}})) {
        // The about box's link says the same when the address cannot be opened.
        applicationMessages().showMessage("Konnte keinen Internet-Browser finden!", "Fehler!",
                                          MessageIcon::Error, MessageButtons::Ok);
    }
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
    // repaint paints before it returns; update would wait for the event loop, which a following
    // Warten blocks.
    PaintBox1->repaint();
}

void TformMain::Warten(int millisekunden) {
    // Blocks the whole thread: no timer, click or paint request is handled meanwhile. The value
    // must not be negative, as the cast would turn -1 into an enormous wait.
    QThread::msleep(static_cast<unsigned long>(millisekunden));
}

void TformMain::NachrichtenVerarbeiten() {
    // Timer ticks, clicks and even a close can be handled inside this call, so the caller must
    // expect the game's state to have changed afterwards.
    QCoreApplication::processEvents();
}

std::uint32_t TformMain::Millisekunden() {
    // The cast wraps to 0 after 2^32 ms, about 49.7 days. Unsigned 32-bit differences stay right
    // across it: from 4294967290 to 5 gives 11.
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
        // Numbers start at 1: 2 shows Banner[1] and hides the others, 0 hides them all.
        Banner[i]->setVisible(static_cast<int>(i) + 1 == nummer);
    }
}

void TformMain::PauseGeaendert(bool pausiert) {
    for (TSpieltimer* timer : {Timer1, sequenztimer, abkassiertimer}) {
        // A pause can be reported before the first showing has made the timers.
        if (timer == nullptr) {
            continue;
        }
        if (pausiert) {
            timer->Anhalten();
        } else {
            timer->Weiter();
        }
    }
    // setChecked emits toggled but not triggered, so the handler of Pause1 does not run again.
    Pause1->setChecked(pausiert);
}

}  // namespace nirq
