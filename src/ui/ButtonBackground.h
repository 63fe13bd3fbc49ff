#pragma once
#include <QString>

namespace ui {

class Button;

// The client's button skins, chosen by a type number: stretchable
// background images per state, the title font and colour (see the table in
// ButtonBackground.cpp). A type outside the table gets the plain skin: no
// images, a 15-point white title.
void addBackgroundWithTitle(Button* button, unsigned type, const QString& title);

// Row-action icons by the same numbering (18 chat, 19 message, 20 call, 21
// group): the icon, tinted blue when pressed and a faint grey when disabled.
// Any other type clears the images of all three states.
void setImageWithType(Button* button, unsigned type);

// Type 1 puts the image above the title (from the current bounds of the two);
// any other type changes nothing.
void setEdgeInsetsType(Button* button, int type);

}  // namespace ui
