/*
 * Hashes bytes with Qt's MD5; the length is passed along, so zero bytes count like any others.
 */
#include "md5hex.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace nirq {

std::string md5Hex(std::string_view bytes) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Md5);
    return digest.toHex().toUpper().toStdString();
}

}  // namespace nirq
