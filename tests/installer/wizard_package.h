#pragma once
// The test wizard: the script tests/installer/wizard/setup.nqs with its three files, a picture
// for the welcome page, the program and the readme.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <iterator>
#include <string>

#include "package/setuppackage.h"

namespace nirq::testing {

inline const std::string kWizardProgram = "#!/bin/sh\necho Nirq-Test\n";
inline const std::string kWizardReadme = "Liesmich f\xFCr Nirq-Test\r\n";

// The welcome page's picture: 120 x 180, a blue gradient with a light ring, as a BMP file.
inline std::string wizardPicture() {
    QImage picture(120, 180, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, 180);
    gradient.setColorAt(0, QColor(30, 60, 140));
    gradient.setColorAt(1, QColor(10, 20, 50));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QPen(QColor(200, 220, 255), 6));
    painter.drawEllipse(QPoint(60, 70), 34, 34);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return buffer.data().toStdString();
}

inline TreeElement wizardPackage() {
    std::ifstream in(NIRQ_WIZARD_SCRIPT, std::ios::binary);
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return makeSetupPackage(
        script, {{"bild", wizardPicture()}, {"programm", kWizardProgram}, {"liesmich", kWizardReadme}});
}

}  // namespace nirq::testing
