// The game's windows as an X server sees them, on an Xvfb of the test's own: the titles, the
// fixed size and the place of the main window, and a result that survives the loss of the
// display. Without Xvfb the tests are skipped.
//
//   game_x11_tests                        the tests
//   game_x11_tests --verlust-kind FOLDER  (run by a test) plays to a result, then waits

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gui/formhigh.h"
#include "game/gui/formmain.h"
#include "game/gui/formname.h"
#include "game/gui/formueber.h"
#include "game/gui/schollixapp.h"
#include "game/highscore.h"
#include "platform/messagebox.h"
#include "support/boxrecorder.h"
#include "support/temporaryhome.h"
#include "widgets/nqbutton.h"

extern char** environ;

namespace nirq {
namespace {

constexpr const char* VerlustKindOption = "--verlust-kind";
constexpr const char* Eingetragen = "eingetragen";
constexpr int Bildschirmbreite = 1280;
constexpr int Bildschirmhoehe = 1024;

// Spawns `argumente` with the environment of this process plus `zusatz` ("NAME=value"), its
// standard output into a pipe when `ausgabe` is given. Returns the process id, or -1.
pid_t Starten(const std::vector<std::string>& argumente, const std::vector<std::string>& zusatz, int* ausgabe,
              int offenesFd = -1) {
    std::vector<std::string> umgebung;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string eintrag = *e;
        const std::string name = eintrag.substr(0, eintrag.find('='));
        bool ersetzt = false;
        for (const std::string& z : zusatz) {
            ersetzt = ersetzt || z.substr(0, z.find('=')) == name;
        }
        if (!ersetzt) {
            umgebung.push_back(eintrag);
        }
    }
    umgebung.insert(umgebung.end(), zusatz.begin(), zusatz.end());
    std::vector<char*> argv;
    for (const std::string& a : argumente) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : umgebung) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    int rohr[2] = {-1, -1};
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    if (ausgabe != nullptr) {
        if (::pipe2(rohr, O_CLOEXEC) != 0) {
            return -1;
        }
        posix_spawn_file_actions_adddup2(&aktionen, rohr[1], STDOUT_FILENO);
    }
    if (offenesFd >= 0) {
        // Xvfb writes its display number to this descriptor, which the child must keep.
        posix_spawn_file_actions_adddup2(&aktionen, offenesFd, 3);
    }
    pid_t kind = -1;
    const int fehler = posix_spawnp(&kind, argv[0], &aktionen, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&aktionen);
    if (ausgabe != nullptr) {
        ::close(rohr[1]);
        *ausgabe = rohr[0];
    }
    return fehler == 0 ? kind : -1;
}

// Reads a line from `fd` within `millisekunden`; nullopt on time-out or end of input.
std::optional<std::string> ZeileLesen(int fd, int millisekunden) {
    std::string zeile;
    while (true) {
        pollfd warten{fd, POLLIN, 0};
        if (::poll(&warten, 1, millisekunden) <= 0) {
            return std::nullopt;
        }
        char zeichen = 0;
        if (::read(fd, &zeichen, 1) != 1) {
            return std::nullopt;
        }
        if (zeichen == '\n') {
            return zeile;
        }
        zeile += zeichen;
    }
}

// An X server of the test's own, ended with the object.
class Xvfb {
public:
    Xvfb() {
        int rohr[2];
        if (::pipe2(rohr, O_CLOEXEC) != 0) {
            return;
        }
        const std::string groesse =
            std::to_string(Bildschirmbreite) + "x" + std::to_string(Bildschirmhoehe) + "x24";
        FPid = Starten({"Xvfb", "-displayfd", "3", "-screen", "0", groesse, "-nolisten", "tcp"}, {}, nullptr,
                       rohr[1]);
        ::close(rohr[1]);
        if (FPid > 0) {
            if (const std::optional<std::string> nummer = ZeileLesen(rohr[0], 20000)) {
                FAnzeige = ":" + *nummer;
            }
        }
        ::close(rohr[0]);
    }
    ~Xvfb() { Beenden(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", empty when the server did not start.
    const std::string& Anzeige() const { return FAnzeige; }

    void Beenden() {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            ::waitpid(FPid, nullptr, 0);
            FPid = -1;
        }
    }

private:
    pid_t FPid = -1;
    std::string FAnzeige;
};

Xvfb* testanzeige = nullptr;  // the display of the tests' own application

// A property of an X window as the server holds it.
std::vector<std::uint8_t> Eigenschaft(xcb_window_t fenster, const char* name) {
    xcb_connection_t* verbindung = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        verbindung, xcb_intern_atom(verbindung, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    std::vector<std::uint8_t> wert;
    if (atom == nullptr) {
        return wert;
    }
    xcb_get_property_reply_t* antwort = xcb_get_property_reply(
        verbindung, xcb_get_property(verbindung, 0, fenster, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    std::free(const_cast<xcb_intern_atom_reply_t*>(atom));
    if (antwort != nullptr) {
        const auto* anfang = static_cast<const std::uint8_t*>(xcb_get_property_value(antwort));
        wert.assign(anfang, anfang + xcb_get_property_value_length(antwort));
        std::free(antwort);
    }
    return wert;
}

std::string Titel(xcb_window_t fenster) {
    const std::vector<std::uint8_t> wert = Eigenschaft(fenster, "_NET_WM_NAME");
    return {wert.begin(), wert.end()};
}

std::uint32_t Wort(const std::vector<std::uint8_t>& wert, std::size_t index) {
    std::uint32_t wort = 0;
    std::memcpy(&wort, wert.data() + 4 * index, 4);
    return wort;
}

// The window's top left corner on the screen.
QPoint Ort(xcb_window_t fenster) {
    xcb_connection_t* verbindung = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t* bildschirm = xcb_setup_roots_iterator(xcb_get_setup(verbindung)).data;
    xcb_translate_coordinates_reply_t* antwort = xcb_translate_coordinates_reply(
        verbindung, xcb_translate_coordinates(verbindung, fenster, bildschirm->root, 0, 0), nullptr);
    const QPoint ort(antwort->dst_x, antwort->dst_y);
    std::free(antwort);
    return ort;
}

class X11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (testanzeige == nullptr || testanzeige->Anzeige().empty()) {
            GTEST_SKIP() << "no Xvfb";
        }
        programm = home.root() / "programm";
        std::filesystem::create_directories(programm);
    }

    testing::TemporaryHome home;
    std::filesystem::path programm;
    testing::BoxRecorder boxen;
    ScopedApplicationMessages installiert{&boxen};
};

TEST_F(X11, TitlesAreTheDesignsAndTheMainWindowIsFixedAndCentred) {
    TformMain fenster({programm, home.root() / "daten", 1, {}});
    fenster.show();
    for (QDialog* dialog :
         std::initializer_list<QDialog*>{&fenster.FormHigh(), &fenster.FormName(), &fenster.FormUeber()}) {
        dialog->show();
    }
    QApplication::sync();
    QApplication::processEvents();

    EXPECT_EQ(Titel(fenster.winId()), "Schollix 1.0");
    EXPECT_EQ(Titel(fenster.FormHigh().winId()), "Die Besten...");
    EXPECT_EQ(Titel(fenster.FormName().winId()), "Spielername");
    EXPECT_EQ(Titel(fenster.FormUeber().winId()), "Über...");

    // WM_NORMAL_HINTS: flags, x, y, width, height, min width and height, max width and height.
    const std::vector<std::uint8_t> groesse = Eigenschaft(fenster.winId(), "WM_NORMAL_HINTS");
    ASSERT_GE(groesse.size(), 9u * 4);
    const QSize minimum(static_cast<int>(Wort(groesse, 5)), static_cast<int>(Wort(groesse, 6)));
    const QSize maximum(static_cast<int>(Wort(groesse, 7)), static_cast<int>(Wort(groesse, 8)));
    EXPECT_EQ(minimum, fenster.size());
    EXPECT_EQ(maximum, fenster.size()) << "a window manager offers no resizing and no maximising";
    EXPECT_EQ(fenster.centralWidget()->size(), QSize(578, 522));

    // _MOTIF_WM_HINTS: flags, functions, decorations. Functions with bit 0 set list what is
    // taken away, else what is offered. (Qt offers resizing there in any case; the equal
    // minimum and maximum sizes above are what keep window managers from resizing.)
    const std::vector<std::uint8_t> motif = Eigenschaft(fenster.winId(), "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u * 4);
    const std::uint32_t funktionen = Wort(motif, 1);
    auto erlaubt = [&](std::uint32_t bit) {
        return (Wort(motif, 0) & 1u) == 0 ||
               ((funktionen & 1u) != 0 ? (funktionen & bit) == 0 : (funktionen & bit) != 0);
    };
    EXPECT_TRUE(erlaubt(1u << 3)) << "minimise";
    EXPECT_FALSE(erlaubt(1u << 4)) << "maximise";

    // Without a window manager the window stands where the game put it: in the middle.
    const QPoint ort = Ort(fenster.winId());
    EXPECT_NEAR(ort.x(), (Bildschirmbreite - fenster.width()) / 2, 1);
    EXPECT_NEAR(ort.y(), (Bildschirmhoehe - fenster.height()) / 2, 1);

    // A message box carries its caption alone.
    std::string frage;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QApplication::sync();
            frage = Titel(box->winId());
            box->close();
        }
    });
    QtMessageBoxSink().showMessage("Es l\xE4uft bereits ein Spiel.", "Frage", MessageIcon::Question,
                                   MessageButtons::YesNo);
    EXPECT_EQ(frage, "Frage");
    fenster.close();
}

// The child: a game ends with a result that enters the table; the name is given, and once the
// list shows the child says so and waits for its display to go away.
int VerlustKind(int argc, char** argv, const std::filesystem::path& programm) {
    QApplication anwendung(argc, argv);
    SchollixAnwendungEinrichten();
    testing::SilentMessages still;
    const ScopedApplicationMessages installiert(&still);
    TformMain fenster({programm, programm / "daten", 7, {}});
    fenster.AutomatischPausieren1->setChecked(false);
    fenster.show();
    QTimer antworten;
    QObject::connect(&antworten, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == &fenster.FormName()) {
            fenster.FormName().NameSetzen("Verlust");
            fenster.FormName().NQButton1->click();
        } else if (dialog == &fenster.FormHigh()) {
            antworten.stop();
            std::printf("%s\n", Eingetragen);
            std::fflush(stdout);
        }
    });
    QTimer::singleShot(0, [&] {
        fenster.NeuesSpiel1->trigger();
        TSpielablauf& ablauf = fenster.Ablauf();
        for (int spalte = 1; spalte <= TSpielfeld::SichtbareSpalten; ++spalte) {
            ablauf.Spiel().SpalteFuellen(spalte);
        }
        ablauf.Spiel().Punkte = 4711;
        antworten.start(20);
        ablauf.Timer1Timer();  // the push overflows: game over, then the name and the list
    });
    return QApplication::exec();
}

TEST_F(X11, AResultEnteredSurvivesTheLossOfTheDisplay) {
    Xvfb eigene;
    ASSERT_FALSE(eigene.Anzeige().empty());
    int ausgabe = -1;
    char selbst[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", selbst, sizeof selbst - 1), 0);
    const pid_t kind = Starten({selbst, VerlustKindOption, programm.string()},
                               {"DISPLAY=" + eigene.Anzeige(), "QT_QPA_PLATFORM=xcb"}, &ausgabe);
    ASSERT_GT(kind, 0);
    const std::optional<std::string> zeile = ZeileLesen(ausgabe, 60000);
    ::close(ausgabe);
    EXPECT_EQ(zeile.value_or("(nothing)"), Eingetragen);

    eigene.Beenden();  // the display server ends while the list is open
    int status = 0;
    for (int i = 0; i < 300 && ::waitpid(kind, &status, WNOHANG) == 0; ++i) {
        ::usleep(100 * 1000);
    }
    if (::waitpid(kind, &status, WNOHANG) == 0) {
        ::kill(kind, SIGKILL);
        ::waitpid(kind, &status, 0);
        ADD_FAILURE() << "the game outlived its display";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "it ends with an error";

    THighscore tabelle(programm / "highscore.dat", boxen);
    tabelle.HighscoreLaden();
    EXPECT_TRUE(boxen.boxes.empty()) << "the file is whole";
    EXPECT_EQ(tabelle.Eintrag(1).Name.Text(), "Verlust");
    EXPECT_EQ(tabelle.Eintrag(1).Punkte, 4711);
}

}  // namespace
}  // namespace nirq

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], nirq::VerlustKindOption) == 0) {
        return nirq::VerlustKind(1, argv, argv[2]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    nirq::Xvfb anzeige;
    nirq::testanzeige = &anzeige;
    if (anzeige.Anzeige().empty()) {
        return RUN_ALL_TESTS();  // each test skips
    }
    ::setenv("DISPLAY", anzeige.Anzeige().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    QApplication anwendung(argc, argv);
    nirq::SchollixAnwendungEinrichten();
    return RUN_ALL_TESTS();
}
