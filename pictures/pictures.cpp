#include "pictures/pictures.h"

#include <QtGlobal>

// Outside the namespace: Q_INIT_RESOURCE names a global function.
static void registerPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace nirq {

void initPictures() {
    registerPictureResources();
}

}  // namespace nirq
