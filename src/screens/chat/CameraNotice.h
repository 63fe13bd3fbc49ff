#pragma once

namespace ui {
class Label;
}

class QWidget;

namespace screens {

// The notice over a camera screen's preview (no camera, a camera that did
// not start or was lost): white centred lines, hidden until shown, and
// said by a screen reader as the kit's other notices are.
ui::Label* makeCameraNotice(QWidget* parent);
// Shows the string table's text for `key` on the notice, over the preview.
void showCameraNotice(ui::Label* notice, const char* key);

}  // namespace screens
