/*
 * Finds out whether windows can be shown, and replaces Qt's abort with a readable message when its
 * start fails all the same. settleWindowSystem weighs QT_QPA_PLATFORM against missingDisplay,
 * which tries real connections to the X server or the Wayland socket; it returns a text for the
 * user or nullopt, and may set the variable. WindowSystemStart diverts Qt's messages to watchStart
 * until started() or the destructor hands them back. That watch and the separate filter for
 * platform notes keep their state in globals, because a Qt message handler is a plain function
 * without a context pointer.
 */
#include "platform/windowsystem.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace nirq {
namespace {

// An empty variable counts as unset.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

QString variable(const char* name) {
    return QString::fromLocal8Bit(std::getenv(name));
}

QString requestedPlatform() {
    return variable("QT_QPA_PLATFORM").trimmed();
}

// The plugin's name without its options ("xcb" of "xcb:option=1").
QString pluginName(const QString& platform) {
    return platform.section(QLatin1Char(':'), 0, 0);
}

// Compares only the beginning, so options behind the plugin's name do not matter.
bool windowless(const QString& platform) {
    return platform.startsWith(QStringLiteral("offscreen")) || platform.startsWith(QStringLiteral("minimal"));
}

// Whether the X server that DISPLAY names takes a connection.
bool xDisplayReachable() {
    // xcb_connect reports failure through the connection object, not by a null pointer, so the
    // object is disconnected in either case.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

// The Wayland display's name as a client library reads it: WAYLAND_DISPLAY, else "wayland-0".
QString waylandDisplayName() {
    return isSet("WAYLAND_DISPLAY") ? variable("WAYLAND_DISPLAY") : QStringLiteral("wayland-0");
}

// Whether the Wayland compositor takes a connection on its socket: WAYLAND_DISPLAY itself when it
// is a path, else that name in XDG_RUNTIME_DIR. A connection handed over in WAYLAND_SOCKET is
// taken as it is.
bool waylandDisplayReachable() {
    if (isSet("WAYLAND_SOCKET")) {
        return true;
    }
    std::string socketPath = isSet("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "wayland-0";
    // front() is valid because isSet has ruled out an empty name. "wayland-1" with
    // XDG_RUNTIME_DIR=/run/user/1000 becomes "/run/user/1000/wayland-1".
    if (socketPath.front() != '/') {
        if (!isSet("XDG_RUNTIME_DIR")) {
            return false;
        }
        socketPath = std::string(std::getenv("XDG_RUNTIME_DIR")) + '/' + socketPath;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps one byte for the terminating zero. copy() writes none; it comes from the
    // zero-initialised address.
    if (socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    socketPath.copy(address.sun_path, socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reached;
}

QString unreachable(const QString& display) {
    return QStringLiteral(u"Der Bildschirm %1 ist nicht erreichbar").arg(display);
}

QString xDisplay() {
    return QStringLiteral("DISPLAY=") + variable("DISPLAY");
}

QString waylandDisplay() {
    return QStringLiteral("WAYLAND_DISPLAY=") + waylandDisplayName();
}

// Without QT_QPA_PLATFORM Qt tries the Wayland display when WAYLAND_DISPLAY is set, and X.
std::optional<QString> noDisplayOnOffer() {
    const bool x = isSet("DISPLAY");
    const bool wayland = isSet("WAYLAND_DISPLAY");
    if (!x && !wayland) {
        return QStringLiteral(u"Es gibt keinen Bildschirm (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)");
    }
    // Only a display whose variable is set is tried, and one that answers is enough: with X dead
    // and Wayland alive none of the branches below applies, and the result is nullopt.
    const bool xDead = x && !xDisplayReachable();
    const bool waylandDead = wayland && !waylandDisplayReachable();
    if (xDead && waylandDead) {
        return QStringLiteral(u"Weder der Bildschirm %1 noch der Bildschirm %2 ist erreichbar")
            .arg(xDisplay(), waylandDisplay());
    }
    if (xDead && !wayland) {
        return unreachable(xDisplay());
    }
    if (waylandDead && !x) {
        return unreachable(waylandDisplay());
    }
    return std::nullopt;
}

// ---- Qt's own failure to start, while a WindowSystemStart waits for it ----

struct HeldMessage {
    QtMsgType type;
    // A copy, so that the held message does not depend on the context's pointer once the handler
    // has returned.
    std::string category;
    QString text;
};

struct StartWatch {
    std::string program;
    std::string advice;
    QtMessageHandler before = nullptr;
    std::vector<HeldMessage> held;
};

std::unique_ptr<StartWatch> startWatch;  // of the WindowSystemStart that waits, if any

// The reason watchStart prints for a fatal message. A requested platform is named alone; otherwise
// the set display variables are listed, as in "(DISPLAY=:0, WAYLAND_DISPLAY=wayland-0)".
QString startFailure() {
    const QString platform = requestedPlatform();
    if (!platform.isEmpty()) {
        return QStringLiteral(u"Das Fenstersystem QT_QPA_PLATFORM=%1 l\u00E4sst sich nicht starten")
            .arg(platform);
    }
    QStringList displays;
    if (isSet("DISPLAY")) {
        displays << xDisplay();
    }
    if (isSet("WAYLAND_DISPLAY")) {
        displays << waylandDisplay();
    }
    const QString text = QStringLiteral(u"Qt kann kein Fenstersystem starten");
    return displays.isEmpty() ? text
                              : text + QStringLiteral(" (%1)").arg(displays.join(QStringLiteral(", ")));
}

// Qt's message handler during the watch. Messages that are not fatal are held for started() to
// replay; a fatal one ends the process with status 2, and the held ones are not printed.
void watchStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt would abort() now; nothing has run yet that needs to be ended.
        std::fprintf(stderr, "%s: %s%s\n", startWatch->program.c_str(), startFailure().toUtf8().constData(),
                     startWatch->advice.c_str());
        // _Exit runs no destructors or exit handlers and need not flush streams.
        std::fflush(stderr);
        std::_Exit(2);
    }
    startWatch->held.push_back({type, context.category ? context.category : "", text});
}

// The handler that dropPlatformNotes passes messages on to; not null also means that the filter is
// installed.
QtMessageHandler handlerBeforeFilter = nullptr;

void dropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support "))) {
        return;
    }
    handlerBeforeFilter(type, context, message);
}

}  // namespace

// An empty platform leaves the choice to Qt, so both kinds of display are looked at. A named
// plugin is tested only against its own kind; others, "offscreen" among them, give nullopt without
// a test.
std::optional<std::string> missingDisplay() {
    const QString platform = requestedPlatform();
    const QString plugin = pluginName(platform);
    std::optional<QString> why;
    if (platform.isEmpty()) {
        why = noDisplayOnOffer();
    } else if (plugin == QStringLiteral("xcb") && !isSet("DISPLAY")) {
        why = QStringLiteral(
                  u"Es gibt keinen Bildschirm f\u00FCr QT_QPA_PLATFORM=%1 (DISPLAY ist nicht gesetzt)")
                  .arg(platform);
    } else if (plugin == QStringLiteral("xcb") && !xDisplayReachable()) {
        why = unreachable(xDisplay());
    } else if (plugin.startsWith(QStringLiteral("wayland")) && !waylandDisplayReachable()) {
        why = unreachable(waylandDisplay());
    }
    return why ? std::optional<std::string>(why->toStdString()) : std::nullopt;
}

// Continues the sentence that settleWindowSystem has begun, which is why both texts start with
// punctuation and no blank.
std::string windowlessAdvice(bool unattended, const char* program) {
    const QString name = QString::fromUtf8(program);
    if (unattended) {
        return QStringLiteral(
                   u".\nMit QT_QPA_PLATFORM=offscreen (oder ohne QT_QPA_PLATFORM) l\u00E4uft %1 "
                   u"unbeaufsichtigt ohne Fenster.")
            .arg(name)
            .toStdString();
    }
    return QStringLiteral(
               u", und niemand k\u00F6nnte die Fragen beantworten.\n"
               u"F\u00FCr einen Lauf ohne Bildschirm werden die Meldungen in eine Datei "
               u"geschrieben und Fragen von selbst beantwortet:\n"
               u"  NIRQ_MESSAGES=/pfad/meldungen.txt NIRQ_ANSWER=yes %1")
        .arg(name)
        .toStdString();
}

std::optional<std::string> settleWindowSystem(bool unattended, const char* program) {
    const QString platform = requestedPlatform();
    if (unattended && platform.isEmpty()) {
        // A reachable display leaves the choice to Qt. The variable affects only an application
        // object created later, so this must run before that. The overwrite flag matters for a
        // value of blanks, which counts as empty here but is set.
        if (missingDisplay()) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        return std::nullopt;
    }
    std::string why;
    // An attended run needs someone to see its boxes, so a windowless platform is refused. An
    // unattended run may ask for one: missingDisplay has no objection to it.
    if (!unattended && windowless(platform)) {
        why = QStringLiteral(u"Mit QT_QPA_PLATFORM=%1 zeigt %2 keine Fenster")
                  .arg(platform, QString::fromUtf8(program))
                  .toStdString();
    } else if (const std::optional<std::string> missing = missingDisplay()) {
        why = *missing;
    } else {
        return std::nullopt;
    }
    return why + windowlessAdvice(unattended, program);
}

WindowSystemStart::WindowSystemStart(std::string program, std::string advice) {
    if (startWatch) {
        return;  // one start at a time; the first one watches
    }
    // Must exist before the handler is installed, since watchStart uses startWatch without a null
    // check.
    startWatch = std::make_unique<StartWatch>(StartWatch{std::move(program), std::move(advice), nullptr, {}});
    startWatch->before = qInstallMessageHandler(watchStart);
    watching_ = true;
}

WindowSystemStart::~WindowSystemStart() {
    // Does nothing when started() has already run, as watching_ is false by then.
    started();
}

void WindowSystemStart::started() {
    if (!watching_) {
        return;
    }
    watching_ = false;
    const std::unique_ptr<StartWatch> watch = std::move(startWatch);
    // The earlier handler is back before the replay, which calls it directly and in the order the
    // messages came. Only type, category and text survive; file, line and function are passed as
    // empty.
    qInstallMessageHandler(watch->before);
    for (const HeldMessage& message : watch->held) {
        watch->before(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.c_str()),
                      message.text);
    }
}

void dropWindowlessPlatformNotes() {
    // A second installation would return dropPlatformNotes as its own predecessor, and each
    // message passed on would recurse without end.
    if (handlerBeforeFilter == nullptr) {
        handlerBeforeFilter = qInstallMessageHandler(dropPlatformNotes);
    }
}

}  // namespace nirq
