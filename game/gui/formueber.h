#pragma once
// The about box: the game's title picture, the maker, the maker's web address, and buttons to
// close and to open the help.

#include <QDialog>
#include <functional>

namespace nirq {

class THyperLink;
class TNQButton;

class TformUeber : public QDialog {
    Q_OBJECT

public:
    // `zeigeHilfe` opens the help; the box stays open meanwhile.
    explicit TformUeber(std::function<void()> zeigeHilfe, QWidget* eltern = nullptr);

    // Shows the box centred and modal.
    void Anzeigen();

    THyperLink* HyperLink1 = nullptr;
    TNQButton* NQButton1 = nullptr;
    TNQButton* NQButton2 = nullptr;

private:
    std::function<void()> FZeigeHilfe;
};

}  // namespace nirq
