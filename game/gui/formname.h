#pragma once
// The player-name dialog: congratulates the player whose result enters the highscore table and
// asks for the name. It keeps the name between showings.

#include <QDialog>
#include <string>

class QLineEdit;

namespace nirq {

class TNQButton;

class TformName : public QDialog {
    Q_OBJECT

public:
    explicit TformName(QWidget* eltern = nullptr);

    // Shows the dialog centred and modal; returns the name (Windows-1252) however the dialog
    // was closed: the name typed last, "Spieler" the first time.
    std::string NameErfragen();
    // The name the dialog holds now.
    std::string Name() const;
    void NameSetzen(const std::string& name);

    QLineEdit* Edit1 = nullptr;
    TNQButton* NQButton1 = nullptr;
};

}  // namespace nirq
