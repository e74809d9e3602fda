/*
 * Decodes a picture, or just its size, from an attribute's value by handing Qt's image reader a
 * stream over the bytes. Both functions look the attribute up first, so a path that names nothing
 * gives std::nullopt before any stream is made.
 */
#include "xmlbitmap.h"

#include <QImageReader>

#include "platform/codepage.h"

namespace nirq {

std::optional<QImage> GetBitmap(const TXML& xml, const TXMLNode* start, std::string_view path) {
    const TXMLNode* attribute = xml.FindAttribute(start, path);
    if (attribute == nullptr) {
        return std::nullopt;
    }
    const std::unique_ptr<TXMLStream> content = xml.GetStream(start, path);
    // The reader only borrows the stream, so content is declared first and destroyed last.
    QImageReader reader(content.get(), "BMP");
    QImage image = reader.read();
    if (image.isNull()) {
        throw TXMLPictureError("Der Wert unter \u201e" + ansiToQString(path).toStdString() +
                               "\u201c ist kein lesbares BMP-Bild: " + reader.errorString().toStdString() +
                               ".");
    }
    return image;
}

std::optional<QSize> GetBitmapSize(const TXML& xml, const TXMLNode* start, std::string_view path) {
    if (xml.FindAttribute(start, path) == nullptr) {
        return std::nullopt;
    }
    const std::unique_ptr<TXMLStream> content = xml.GetStream(start, path);
    QImageReader reader(content.get(), "BMP");
    const QSize size = reader.size();
    // An unreadable header gives std::nullopt here, whereas GetBitmap throws.
    return size.isValid() ? std::optional<QSize>(size) : std::nullopt;
}

}  // namespace nirq
