#include "xmlbitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "platform/codepage.h"

namespace nirq {

std::optional<QImage> GetBitmap(const TXML& xml, const TXMLNode* start, std::string_view path) {
    const TXMLNode* attribute = xml.FindAttribute(start, path);
    if (attribute == nullptr) {
        return std::nullopt;
    }
    // The reader works on the file's bytes in place.
    const QByteArray bytes =
        QByteArray::fromRawData(attribute->Value.data(), static_cast<qsizetype>(attribute->Value.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    QImage image = reader.read();
    if (image.isNull()) {
        throw TXMLPictureError("Der Wert unter \u201e" + ansiToQString(path).toStdString() +
                               "\u201c ist kein lesbares BMP-Bild: " + reader.errorString().toStdString() +
                               ".");
    }
    return image;
}

}  // namespace nirq
