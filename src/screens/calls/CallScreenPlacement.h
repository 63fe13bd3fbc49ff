#pragma once
#include <QPointer>
#include <QWidget>

#include "rtcsdk/CallViewController.h"

namespace screens {

// Where the SDK's call screen goes while a call runs: over the whole window
// of `anchor`, loaded once shown (its first view, and on the invited side its
// media). `shown` remembers it; the SDK keeps the screen, so taking it away
// only takes it out of the window.
void placeCallScreen(QWidget* anchor, rtcsdk::CallViewController& screen, QPointer<QWidget>& shown);
void takeAwayCallScreen(QPointer<QWidget>& shown);

}  // namespace screens
