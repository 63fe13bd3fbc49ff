#pragma once
#include <vector>

#include "screens/messages/text/FaceMaps.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class Button;
class GrayPageControl;
class TextField;
class TextView;
}  // namespace ui

namespace screens {

class FaceButton;

// What the face keyboard tells the expression board (all optional).
class FaceBoardDelegate {
 public:
  virtual ~FaceBoardDelegate() = default;
  virtual void didSelectFace(int /*faceNumber*/) {}
  virtual void didSelectFaceBoard() {}
  virtual void deleteFace() {}
};

// The face keyboard: pages of 31 face keys and a delete key, 184 points
// high, paged sideways with dots. It loads the face map when it is made
// and changes no text itself: it reports face numbers and the delete key.
class FaceBoard : public ui::View, public ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  // With the bundle's face map.
  FaceBoard();
  explicit FaceBoard(FaceDictionary faceMap);

  const FaceDictionary& faceMap() const { return faceMap_; }
  ui::ScrollView* faceView() const { return faceView_; }
  ui::GrayPageControl* facePageControl() const { return facePageControl_; }
  FaceBoardDelegate* delegate = nullptr;
  // The input faces go into; the keyboard only keeps them for its host.
  ui::TextView* inputTextView = nullptr;
  ui::TextField* inputTextField = nullptr;

  const std::vector<FaceButton*>& faceButtons() const { return faceButtons_; }
  const std::vector<ui::Button*>& deleteButtons() const { return deleteButtons_; }

  void faceButton(FaceButton* button);
  void backFace();
  void pageChange();
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 private:
  void build();

  FaceDictionary faceMap_;
  ui::ScrollView* faceView_ = nullptr;
  ui::GrayPageControl* facePageControl_ = nullptr;
  std::vector<FaceButton*> faceButtons_;
  std::vector<ui::Button*> deleteButtons_;
};

}  // namespace screens
