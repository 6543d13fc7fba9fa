#include "ui/ScreenCentre.h"

#include "ui/FrameCentring.h"

void centreOnScreen(QWidget& window) {
    FrameCentring::keepCentred(window);
}
