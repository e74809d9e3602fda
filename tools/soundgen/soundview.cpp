// nirq_soundview FOLDER FILE.wav...: draws each sound as FOLDER/<name>.png, its waveform above
// its spectrogram, on a common time scale of two seconds. A developer's tool for looking at
// what the sound generator makes.
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "soundmeasure.h"
#include "wavesignal.h"

namespace {

using nirq::soundgen::kSampleRate;
using nirq::soundgen::Signal;

constexpr int kWidth = 1000;
// In pixels. The plots are 920 wide: kLeft leaves room for the frequency labels, and 20 pixels
// stay free on the right.
constexpr int kLeft = 60;
constexpr int kPlotWidth = kWidth - kLeft - 20;
constexpr int kWaveTop = 40;
constexpr int kWaveHeight = 160;
constexpr int kSpectrumTop = kWaveTop + kWaveHeight + 20;
constexpr int kSpectrumHeight = 320;
constexpr int kHeight = kSpectrumTop + kSpectrumHeight + 30;
constexpr double kSeconds = 2.0;
// The frequency axis is logarithmic, so its lower end must stay above 0; the upper end lies below
// half the sample rate, 22050 Hz, where the spectrum stops.
constexpr double kLowHz = 30.0;
constexpr double kHighHz = 20000.0;

int xOf(double seconds) {
    return kLeft + static_cast<int>(seconds / kSeconds * kPlotWidth);
}

// Equal ratios of frequency take equal heights: 1000 Hz gives ln(33.3) / ln(666.7), about 0.54, so
// y is 540 - 172 = 368. The row formula in drawSpectrogram is the inverse; change both together,
// or the labels point at the wrong rows.
int yOfFrequency(double hz) {
    const double share = std::log(hz / kLowHz) / std::log(kHighHz / kLowHz);
    return kSpectrumTop + kSpectrumHeight - static_cast<int>(share * kSpectrumHeight);
}

QColor heat(double share) {  // 0 = silence (black) .. 1 = loudest (white via red and yellow)
    // Levels beyond the scale, such as the -180 dB of an empty bin, would give colour components
    // out of range.
    share = std::clamp(share, 0.0, 1.0);
    // Below 0.3 the added 0.66 moves the hue to blue; above that it runs from red towards yellow.
    // From 0.9 on, the saturation drops from 1 to 0, which turns yellow into white.
    return QColor::fromHsvF(std::max(0.0, 0.17 - 0.17 * (1.0 - share)) + (share < 0.3 ? 0.66 : 0.0),
                            share < 0.9 ? 1.0 : (1.0 - share) * 10.0, share);
}

void drawWaveform(QPainter& painter, const Signal& signal) {
    painter.fillRect(kLeft, kWaveTop, kPlotWidth, kWaveHeight, QColor(20, 20, 30));
    const int middle = kWaveTop + kWaveHeight / 2;
    painter.setPen(QColor(80, 80, 100));
    painter.drawLine(kLeft, middle, kLeft + kPlotWidth, middle);
    painter.setPen(QColor(120, 220, 140));
    // 88200 samples over 920 columns, about 95.9 each. Both edges are worked out from the column
    // number, so neighbouring columns meet without gaps and rounding errors do not add up.
    const double samplesPerColumn = kSeconds * kSampleRate / kPlotWidth;
    for (int column = 0; column < kPlotWidth; ++column) {
        const auto from = static_cast<std::size_t>(column * samplesPerColumn);
        // The end is cut to the signal, so the first column past it is empty and ends the drawing;
        // minmax_element below needs at least one sample to point at.
        const auto to = std::min(signal.size(), static_cast<std::size_t>((column + 1) * samplesPerColumn));
        if (from >= to) {
            break;
        }
        // A line from the highest to the lowest sample shows short peaks that one sample per
        // column would miss.
        const auto [low, high] = std::minmax_element(signal.begin() + from, signal.begin() + to);
        painter.drawLine(kLeft + column, middle - static_cast<int>(*high * kWaveHeight / 2), kLeft + column,
                         middle - static_cast<int>(*low * kWaveHeight / 2));
    }
}

void drawSpectrogram(QPainter& painter, const Signal& signal) {
    painter.fillRect(kLeft, kSpectrumTop, kPlotWidth, kSpectrumHeight, Qt::black);
    constexpr std::size_t frame = 2048;
    const double samplesPerColumn = kSeconds * kSampleRate / kPlotWidth;
    for (int column = 0; column < kPlotWidth; ++column) {
        const auto centre = static_cast<std::size_t>((column + 0.5) * samplesPerColumn);
        if (centre >= signal.size()) {
            break;
        }
        // The frame is centred on the column's time. It cannot begin before sample 0, so the first
        // 11 columns share the frame that starts there.
        const auto magnitudes =
            nirq::soundgen::magnitudeSpectrum(signal, centre > frame / 2 ? centre - frame / 2 : 0, frame);
        for (int row = 0; row < kSpectrumHeight; ++row) {
            const double hz = kLowHz * std::pow(kHighHz / kLowHz, 1.0 - (row + 0.5) / kSpectrumHeight);
            const auto bin =
                std::min(magnitudes.size() - 1, static_cast<std::size_t>(hz * frame / kSampleRate));
            // A full-scale sine under a Hann window peaks at a quarter of the frame size, 512,
            // which becomes 0 dB here. The 1e-9 keeps the logarithm finite for an empty bin. heat
            // then gets 0 at -90 dB, 0.5 at -45 dB and 1 at 0 dB.
            const double decibels = 20.0 * std::log10(magnitudes[bin] / (frame / 4.0) + 1e-9);
            painter.setPen(heat((decibels + 90.0) / 90.0));
            painter.drawPoint(kLeft + column, kSpectrumTop + row);
        }
    }
}

void drawScales(QPainter& painter) {
    painter.setPen(QColor(200, 200, 200));
    for (int tenth = 0; tenth <= 20; tenth += 5) {
        const int x = xOf(tenth / 10.0);
        painter.drawLine(x, kSpectrumTop + kSpectrumHeight, x, kSpectrumTop + kSpectrumHeight + 5);
        painter.drawText(x - 15, kHeight - 8, QStringLiteral("%1 s").arg(tenth / 10.0, 0, 'f', 1));
    }
    for (const double hz : {100.0, 1000.0, 10000.0}) {
        const int y = yOfFrequency(hz);
        painter.drawLine(kLeft - 5, y, kLeft, y);
        painter.drawText(
            4, y + 4, hz >= 1000 ? QStringLiteral("%1 kHz").arg(hz / 1000) : QStringLiteral("%1 Hz").arg(hz));
    }
}

void drawSound(const std::filesystem::path& file, const std::filesystem::path& picture) {
    const Signal signal = nirq::soundgen::signalOf(nirq::LoadWaveFile(file));
    float peak = 0.0f;
    for (const float sample : signal) {
        peak = std::max(peak, std::abs(sample));
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(45, 45, 55));
    QPainter painter(&image);
    drawWaveform(painter, signal);
    drawSpectrogram(painter, signal);
    drawScales(painter);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    const QString title = QStringLiteral("%1   %2 s   peak %3 dBFS   first %4, last %5")
                              .arg(QString::fromStdString(file.filename().string()))
                              .arg(static_cast<double>(signal.size()) / kSampleRate, 0, 'f', 3)
                              .arg(20.0 * std::log10(peak + 1e-9), 0, 'f', 1)
                              .arg(signal.empty() ? 0.0 : signal.front(), 0, 'f', 4)
                              .arg(signal.empty() ? 0.0 : signal.back(), 0, 'f', 4);
    painter.drawText(kLeft, 25, title);
    painter.end();
    if (!image.save(QString::fromStdString(picture.string()))) {
        throw std::runtime_error("cannot write " + picture.string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER FILE.wav...\n", argv[0]);
        return 2;
    }
    // Must come before the QGuiApplication, which picks its platform plugin when it is built.
    // "offscreen" needs no display; a platform already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path file(argv[i]);
        // A sound that fails is reported and counted while the others are still drawn; one failure
        // is enough for exit code 1.
        try {
            drawSound(file, folder / (file.stem().string() + ".png"));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
