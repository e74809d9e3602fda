#pragma once
// Pictures from a tree file, read with Qt's BMP reader. Kept apart from TXML so that the rest
// of the reader needs no Qt Gui.

#include <QImage>
#include <optional>
#include <string_view>

#include "xml.h"

namespace nirq {

// The picture in the addressed attribute, which must hold a Windows BMP file (with its file
// header); std::nullopt if the path names no attribute. Throws TXMLPictureError if the value
// is no BMP file that can be read, and TXMLPathError for a non-integer occurrence index.
std::optional<QImage> GetBitmap(const TXML& xml, const TXMLNode* start, std::string_view path);

// The size that the addressed picture's header gives, read without decoding the picture, so that
// a caller can refuse a picture too large before its memory is taken; std::nullopt if the path
// names no attribute or the header tells no size.
std::optional<QSize> GetBitmapSize(const TXML& xml, const TXMLNode* start, std::string_view path);

}  // namespace nirq
