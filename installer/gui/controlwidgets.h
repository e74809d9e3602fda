#pragma once
// The Qt widgets behind the script's control kinds, and what they need beyond Qt's own: forms
// that remember whether to appear centred, labels that size themselves to their caption, and
// alignment of panels and pictures to an edge of their parent.

#include <QWidget>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;

namespace nirq {

// The client area of a new form, and the size of a new image's picture.
inline constexpr QSize kNewFormSize(320, 240);
inline constexpr QSize kPlaceholderSize(50, 50);

// A script's form: a window with a fixed border, the system menu and a minimise button.
//
// At the keyboard it acts as a dialog does: the focus starts on the first control that takes it
// and is always drawn, Enter presses the focused push button and Escape acts as the close
// button. A form shown without waiting (a progress page) has no close button: the script that
// shows it while it works closes it.
class ScriptForm : public QWidget {
public:
    ScriptForm(QWidget* owner, std::string name);

    const std::string& name() const { return name_; }
    // CenterForm: the form appears in the middle of the screen whenever it is shown.
    void setCentred() { centred_ = true; }
    // Shows the form, centred if asked for, and brings it to the front. `waiting`: the script
    // waits until the form is closed, by the close button too.
    void showInFront(bool waiting);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void centre();

    std::string name_;
    bool centred_ = false;
    bool closable_ = true;
};

// A script text as the screen shows it: carriage returns (and CR LF) break lines, and bound
// drives show as the folders they stand for (platform/showntext.h).
QString captionText(std::string_view ansi);

// An edit shows a text that the script set with bound drives as their folders; getCaption must
// still give the script its own text. These keep the script's text beside the shown one.
void setEditText(QLineEdit& edit, std::string_view ansi);
// The edit's text for the script: the script's own while the shown text is unchanged; else what
// was typed in Windows-1252, where a native path that Windows-1252 cannot express comes back
// through a bound drive letter (throws PathError when no letter is free).
std::string editTextForScript(const QLineEdit& edit);

// Sizes a label to its caption; with word wrap only its height follows.
void fitLabel(QLabel& label);

// The picture of a new image: 50 x 50, lime green inside a one-pixel black outline.
QPixmap placeholderPicture();

enum class ControlAlign { None, Top, Bottom, Right, Client };

// Aligns `control` to an edge of its parent, or makes it fill the room the others leave, now and
// whenever the parent changes size.
void setControlAlign(QWidget& control, ControlAlign align);
// Lays out the aligned children of `parent` again (after one of them moved, changed size or
// came or went).
void alignChildren(QWidget& parent);

}  // namespace nirq
