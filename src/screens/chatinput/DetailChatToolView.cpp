/*
 * Draws the chat input area with widgets and serves as the host of ChatToolViewModel. Each button,
 * gesture, bar callback and recorder callback calls one model method and then syncFromModel, which
 * redraws the mode, the boards, the selection and the tap-to-close cover from the model's state.
 * The model answers through the host methods here. These pass heights and sends to delegate(),
 * block controls through myDelegate(), and drive the shared MultimediaManager and a RecoderControl
 * overlay. reloadToolView builds the bar, the hold-to-talk button and the attachment board, and
 * must run before syncFromModel draws anything. The expression board is built on its first button
 * press. While the cover shows, an application-wide event filter watches mouse releases.
 */
#include "screens/chatinput/DetailChatToolView.h"

#include <QApplication>
#include <QMouseEvent>
#include <utility>

#include "core/SharedInstance.h"
#include "core/UserTexts.h"
#include "data/MultimediaManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/PhoneCalls.h"
#include "screens/chatinput/RecoderControl.h"
#include "screens/looks/LocalizedText.h"
#include "screens/messages/boards/FaceBoard.h"
#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/Utf16.h"
#include "ui/Button.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/DoubleClicks.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/QZButton.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

namespace {

namespace texts = core::texts;
using Mode = ChatToolViewModel::Mode;

// A picture button of the bar, named for a person by its caption.
ui::Button* barButton(const QRect& frame, const char* normal, const char* pressed, const char* caption) {
  auto* button = new ui::Button(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setImage(ui::Image::named(normal), ui::ControlStateNormal);
  button->setImage(ui::Image::named(pressed), ui::ControlStateHighlighted);
  // The accessible name is the caption's localized text, for screen readers.
  button->setAccessibleName(localizedText(caption));
  return button;
}

// The attachment board's items: picture, caption, button frame, caption y.
struct BoardItem {
  const char* image;
  const char* caption;
  double x, y, captionY;
};
// An item's position in this table is its index everywhere: button tag, isCallItem and the
// delegate's index. The rows lie at y 14 and y 92.
constexpr BoardItem kBoardItems[DetailChatToolView::kItemCount] = {
    {"hvtoobar_camera.png", texts::kBoardCamera, 20, 14, 48},
    {"pic.png", texts::kBoardPhoto, 100.5, 14, 48},
    {"hvtoolbar_Blessing_Press", texts::kBoardFile, 179, 14, 48},
    {"hvtoolbar_video", texts::kBoardVideoCall, 257.5, 14, 48},
    {"hvtoolbar_audio", texts::kBoardAudioCall, 20, 92, 123},
    {"hvtoolbar_videoCapture", texts::kBoardShortVideo, 100.5, 92, 123},
};
constexpr double kItemSide = 48;
// A caption is centred under its picture and may take its column's width
// (the columns are about 78 points between their lines), so "Video clip" shows whole.
constexpr double kCaptionWidth = 74;
// The column lines: x, top, bottom.
constexpr double kSeparators[][3] = {{78.5, 0, 80}, {159, 0, 80}, {237.5, 0, 80}, {78.5, 80, 160}};

// A linear search of kCallItems; an index not listed there is not a call item.
bool isCallItem(int index) {
  for (int call : DetailChatToolView::kCallItems)
    if (call == index) return true;
  return false;
}

}  // namespace

// The frame's height is replaced by kAreaHeight in the constructor.
ChatInputArea* makeChatInputArea(const QRect& frame, QWidget* parent) { return new DetailChatToolView(frame, parent); }

DetailChatToolView::DetailChatToolView(const QRect& frame, QWidget* parent)
    : ChatInputArea(parent), model_(*this, ChatToolBar::oneLineInputHeight()) {
  setObjectName("DetailChatToolView");
  // Whatever height was passed in, the area starts kAreaHeight tall.
  setFrame(ui::makeRect(frame.x(), frame.y(), frame.width(), ChatToolViewModel::kAreaHeight));
  ui::setAutoresizingMask(this, ui::FlexibleTopMargin);
}

DetailChatToolView::~DetailChatToolView() {
  // The recorder's delegate is cleared only when it is still this view, so a later view's
  // registration is left alone.
  if (auto* m = media(); m && m->recoderDelegate() == static_cast<data::RecoderDelegate*>(this)) {
    // A clip under way when the chat goes is nobody's to send.
    if (model_.isRecording()) m->stopRecordNeedSend(false);
    m->setRecoderDelegate(nullptr);
  }
  // The call centre goes first, since its handler calls into this view.
  callCenter_.reset();
  recoderControl_.reset();
  // The application-wide filter is removed if the cover still had it installed.
  if (watchingClicks_) qApp->removeEventFilter(this);
  // The cover is a child of the owner, not of this area, so it is deleted here with the area.
  delete mCancelView_.data();
}

// The shared recorder may be absent; every caller checks for null.
data::MultimediaManager* DetailChatToolView::media() const {
  return core::SharedInstance<data::MultimediaManager>::get();
}

void DetailChatToolView::setPlaceHolder(const QString& text) {
  placeHolder_ = text;
  // The text is kept in placeHolder_ so a bar built later by _loadToolBar gets it too.
  if (toolBar_) toolBar_->setPlaceHolderText(text);
}

// ---- Building

void DetailChatToolView::reloadToolView() {
  // The bar comes first: the hold-to-talk button copies its input's frame and lives inside it.
  // loaded then reports the bar height, and syncFromModel draws the result.
  _loadToolBar();
  _loadSoundButton();
  _loadAttachmentBoardView();
  model_.loaded();
  syncFromModel();
}

void DetailChatToolView::_loadToolBar() {
  // Deleting the old bar also deletes its child widgets, the old hold-to-talk button among them.
  delete toolBar_;
  // At the area's top, not a point below it: the area shows as high as the
  // bar, which must lie wholly inside the window.
  toolBar_ = new ChatToolBar(ui::makeRect(0, 0, width(), ChatToolViewModel::kBarHeight), this);
  ui::setAutoresizingMask(toolBar_, ui::FlexibleWidth);
  toolBar_->setDelegate(this);
  toolBar_->loadToolBar();
  toolBar_->setPlaceHolderText(placeHolder_);

  // Buttons whose flag is off stay null; syncFromModel and the rest check before use.
  mTextSoundButton_ = mExpressionButton_ = mAttachmentButton_ = mSendButton_ = nullptr;
  std::vector<QWidget*> left, right;
  if (shouldShowSoundButton) {
    mTextSoundButton_ = barButton(QRect(8, 8, 32, 32), "chatBox_speech.png", "chatBox_speech_pressed.png",
                                  texts::kVoiceInput);
    mTextSoundButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
      model_.textSoundButtonPressed();
      syncFromModel();
    });
    left.push_back(mTextSoundButton_);
  }
  if (shouldShowEmojiBoardButton) {
    mExpressionButton_ =
        barButton(QRect(0, 8, 32, 32), "chatBox_emotion.png", "chatBox_emotion_pressed.png", texts::kFaces);
    mExpressionButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
      // The board is built before the model opens it, so syncFromModel has a board to show.
      _loadExpressionBoardView();
      model_.expressionButtonPressed();
      syncFromModel();
    });
    right.push_back(mExpressionButton_);
  }
  if (shouldShowSendButton) {
    mSendButton_ = new ui::Button(ui::ButtonType::Custom);
    mSendButton_->setFrame(QRect(0, 6, 50, 35));
    mSendButton_->setBackgroundImage(ui::Image::named("bg_send").stretchableImage(7, 0), ui::ControlStateNormal);
    mSendButton_->setBackgroundImage(ui::Image::named("bg_send_pressed").stretchableImage(7, 0),
                                     ui::ControlStateHighlighted);
    // The send button shows the same localized title in both states.
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted})
      mSendButton_->setTitle(localizedText(texts::kSend), state);
    mSendButton_->setTitleColor(QColor("#191919"));
    mSendButton_->setTitleShadowColor(Qt::white);
    mSendButton_->titleLabel()->setFont(ui::systemFont(13));
    mSendButton_->setAccessibleName(localizedText(texts::kSend));
    // sendText passes the text on only when the input is not empty.
    mSendButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { sendText(); });
    right.push_back(mSendButton_);
  }
  if (shouldShowAttachmentButton) {
    mAttachmentButton_ = barButton(QRect(0, 8, 32, 32), "chatBox_accessory.png", "chatBox_accessory_pressed.png",
                                   texts::kAttachment);
    mAttachmentButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
      model_.attachmentButtonPressed();
      syncFromModel();
    });
    right.push_back(mAttachmentButton_);
  }
  // The right-hand group keeps the order faces, send, attachment.
  toolBar_->addLeftButtonItems(left);
  toolBar_->addRightButtonItems(right);
  for (QWidget* item : left) item->show();
  for (QWidget* item : right) item->show();
  toolBar_->show();
}

void DetailChatToolView::_loadSoundButton() {
  // The old button went with the old bar.
  recordButton_ = new ui::Button(ui::ButtonType::Custom, toolBar_);
  // The button covers the input exactly; layoutSubviews keeps its width matched later on.
  recordButton_->setFrame(toolBar_->inputTextView()->frame());
  ui::setAutoresizingMask(recordButton_, ui::FlexibleTopMargin);
  recordButton_->setBackgroundImage(ui::Image::named("hvtoolbar_speech").stretchableImage(6, 0),
                                    ui::ControlStateNormal);
  const ui::Image active = ui::Image::named("hvtoolbar_speech_active").stretchableImage(6, 0);
  recordButton_->setBackgroundImage(active, ui::ControlStateHighlighted);
  // While the model disables the button during a recording it keeps the pressed look.
  recordButton_->setBackgroundImage(active, ui::ControlStateDisabled);
  recordButton_->setTitle(localizedText(texts::kHoldToTalk));
  recordButton_->setTitleColor(Qt::gray);
  recordButton_->titleLabel()->setFont(ui::systemFont(14));
  recordButton_->setAccessibleName(localizedText(texts::kHoldToTalk));
  recordButton_->setHidden(true);
  // Held with Space as with a finger: the clip records until the key comes up.
  recordButton_->setHeldByKeyboard(true);
  // The press itself starts the recording; the model blocks the owner and starts the recorder.
  recordButton_->addTarget(ui::TouchDown, [this](ui::Control*) {
    model_.recordButtonPressed();
    syncFromModel();
  });
  recordButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    model_.recordButtonReleasedInside();
    syncFromModel();
  });
  recordButton_->addTarget(ui::TouchCancel, [this](ui::Control*) {
    model_.recordButtonCancelled();
    syncFromModel();
  });
  // Let go off the button before a drag was recognised: where it ended decides.
  recordButton_->addTarget(ui::TouchUpOutside, [this](ui::Control*) {
    // The recognizer's location is read even though no drag was recognised, and it is judged
    // against the window's size as a drag's end would be.
    const QPointF at = mPanGestureRecognizer_->locationInView(window());
    model_.recordDragEnded(at.x(), at.y(), window()->width(), window()->height());
    syncFromModel();
  });
  // The desktop's button takes the presses itself, so the drag is watched
  // on the button rather than on the bar; it listens in voice mode only.
  mPanGestureRecognizer_ = new ui::PanGestureRecognizer([this](ui::GestureRecognizer*) { _gesturePan(); });
  // Parented to the button while detached, so it lives on between voice sessions; syncFromModel
  // attaches it.
  mPanGestureRecognizer_->setParent(recordButton_);
}

void DetailChatToolView::_loadAttachmentBoardView() {
  // The old board and its items go; items_ and captions_ are filled again below in table order.
  delete mAttachmentBoardView_;
  items_.clear();
  captions_.clear();
  auto* board = new ui::View(
      ui::makeRect(0, ChatToolViewModel::kBarHeight, width(), ChatToolViewModel::kAttachmentBoardHeight), this);
  board->setObjectName("AttachmentBoard");
  ui::setAutoresizingMask(board, ui::FlexibleWidth | ui::FlexibleTopMargin);
  board->setHidden(true);
  auto* pattern = new ui::ImageView(ui::Image::named("menuItemBg.png").resizableImage({}), board);
  pattern->setFrame(board->bounds());
  ui::setAutoresizingMask(pattern, ui::FlexibleWidth | ui::FlexibleHeight);
  auto* top = new ui::ImageView(ui::Image::named("attachboard_top.png").resizableImage({}), board);
  top->setFrame(ui::makeRect(0, 0, board->width(), 2));
  ui::setAutoresizingMask(top, ui::FlexibleWidth);
  for (const auto& line : kSeparators) {
    auto* separator = new ui::ImageView(ui::Image::named("vLineBg.png").resizableImage({}), board);
    // Each line is 2 wide. Example: {78.5, 80, 160} gives a frame at x 78.5, y 80, 80 tall.
    separator->setFrame(ui::makeRect(line[0], line[1], 2, line[2] - line[1]));
  }
  QFont captionFont = ui::systemFont(12);
  captionFont.setBold(true);
  for (int index = 0; index < kItemCount; ++index) {
    const BoardItem& item = kBoardItems[index];
    ui::Button* button = ui::QZButton::buttonWithTypeWithImageName(9, item.image);
    button->setParent(board);
    button->setFrame(ui::makeRect(item.x, item.y, kItemSide, kItemSide));
    button->setTag(index);
    button->setAccessibleName(localizedText(item.caption));
    button->addTarget(ui::TouchUpInside, [this, index](ui::Control*) { _attachmentItemPressed(index); });
    auto* caption = new ui::Label(
        ui::makeRect(item.x + (kItemSide - kCaptionWidth) / 2, item.captionY, kCaptionWidth, 30), board);
    caption->setText(localizedText(item.caption));
    caption->setFont(captionFont);
    caption->setTextColor(QColor("#a1a8b8"));
    // The caption's text sits at the foot of its box, under the picture.
    caption->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    caption->setBackgroundColor(Qt::transparent);
    caption->setTag(index);
    // A tap on the caption does what the button does, passing the same index.
    ui::addGestureRecognizer(caption, new ui::TapGestureRecognizer([this, index](ui::GestureRecognizer*) {
      _attachmentItemPressed(index);
    }));
    items_.push_back(button);
    captions_.push_back(caption);
  }
  mAttachmentBoardView_ = board;
  // The freshly built buttons take the call items' current enabled state.
  setCallItemsEnabled(callItemsEnabled_);
}

void DetailChatToolView::_loadExpressionBoardView() {
  // Built once; later presses reuse the same board.
  if (mExpressionBoardView_) return;
  // As wide as the device's screen rather than this area.
  mExpressionBoardView_ = new ExpressionBoardView(
      QRect(0, static_cast<int>(ChatToolViewModel::kBarHeight), ui::Device::kScreenWidth,
            static_cast<int>(ChatToolViewModel::kExpressionBoardHeight)),
      this);
  ui::setAutoresizingMask(mExpressionBoardView_, ui::FlexibleTopMargin);
  mExpressionBoardView_->setBackgroundColor(QColor("#333333"));
  mExpressionBoardView_->setHidden(true);
  mExpressionBoardView_->delegate = this;
}

void DetailChatToolView::setCallItemsEnabled(bool enabled) {
  callItemsEnabled_ = enabled;
  // Only the call items change; the other buttons keep their state.
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (isCallItem(static_cast<int>(i))) items_[i]->setEnabled(enabled);
}

std::vector<int> DetailChatToolView::offeredItems() const {
  std::vector<int> offered;
  for (int index = 0; index < kItemCount; ++index)
    if (callItemsEnabled_ || !isCallItem(index)) offered.push_back(index);
  return offered;
}

void DetailChatToolView::_attachmentItemPressed(int index) {
  // Checked again because caption taps reach here whether or not the button is disabled.
  if (isCallItem(index) && !callItemsEnabled_) return;
  if (delegate()) delegate()->chatToolViewAttachmentItemPressedAtIndex(*this, index);
}

// The hold-to-talk button lies over the text input, as wide as it.
void DetailChatToolView::layoutSubviews() {
  // Until reloadToolView runs there is no button to lay out.
  if (!recordButton_) return;
  const QRect input = toolBar_->inputTextView()->frame();
  // Only x and width follow the input; y and height stay as they were.
  recordButton_->setGeometry(input.x(), recordButton_->y(), input.width(), recordButton_->height());
}

// ---- Drawing the state

void DetailChatToolView::syncFromModel() {
  if (!toolBar_) return;
  const bool voice = model_.mode() == Mode::Voice;
  // A board or the voice bar that came or went is a change of what shows:
  // the second press of a double click on the bar's buttons does not undo it.
  const unsigned shown = (voice ? 1u : 0u) | (model_.expressionSelected() ? 2u : 0u) |
                         (model_.attachmentSelected() ? 4u : 0u) | (model_.cancelViewShown() ? 8u : 0u);
  // The new mask is stored, and the change is noted only when it differs from the old one.
  if (std::exchange(shownParts_, shown) != shown) ui::noteShownChange();
  if (mTextSoundButton_) {
    mTextSoundButton_->setImage(ui::Image::named(voice ? "chatBox_text" : "chatBox_speech.png"),
                                ui::ControlStateNormal);
    mTextSoundButton_->setImage(ui::Image::named(voice ? "chatBox_text_pressed" : "chatBox_speech_pressed.png"),
                                ui::ControlStateHighlighted);
    mTextSoundButton_->setAccessibleName(localizedText(voice ? texts::kTextInput : texts::kVoiceInput));
  }
  // Voice hides the text input behind the hold-to-talk button and shows the button; text does the
  // reverse.
  toolBar_->inputTextView()->setHidden(voice);
  recordButton_->setHidden(!voice);
  recordButton_->setEnabled(model_.recordButtonEnabled());
  // A non-null view() means the recognizer is attached, so it is attached only once and only in
  // voice mode.
  if (voice && !mPanGestureRecognizer_->view()) ui::addGestureRecognizer(recordButton_, mPanGestureRecognizer_);
  if (!voice && mPanGestureRecognizer_->view()) {
    // After detaching it goes back under the button so it isn't lost.
    mPanGestureRecognizer_->detach();
    mPanGestureRecognizer_->setParent(recordButton_);
  }
  if (mExpressionButton_) mExpressionButton_->setSelected(model_.expressionSelected());
  if (mAttachmentButton_) mAttachmentButton_->setSelected(model_.attachmentSelected());
  if (mExpressionBoardView_) {
    // The board is pinned to the area's bottom. Example: with the area at 261, y = 261 - 216 = 45,
    // just under the bar.
    mExpressionBoardView_->setFrame(ui::makeRect(0, height() - ChatToolViewModel::kExpressionBoardHeight,
                                                 ui::Device::kScreenWidth,
                                                 ChatToolViewModel::kExpressionBoardHeight));
    mExpressionBoardView_->setHidden(!model_.expressionBoardShown());
  }
  mAttachmentBoardView_->setHidden(!model_.attachmentBoardShown());

  // The cover is laid over the owner, so without an owner there is none.
  QWidget* owner = ui::superview(this);
  if (model_.cancelViewShown() && owner) {
    if (!mCancelView_) {
      // The cover marks the area a click closes the input from; the wheel
      // and the clicks themselves go through it to the list beneath (a link
      // or a picture answers the first click).
      mCancelView_ = new ui::View(owner->rect(), owner);
      mCancelView_->setObjectName("ChatInputCover");
      mCancelView_->setAttribute(Qt::WA_TransparentForMouseEvents);
      ui::setAutoresizingMask(mCancelView_, ui::FlexibleWidth | ui::FlexibleHeight);
    }
    // It is sized to the owner on every sync, so a resized owner stays covered.
    mCancelView_->setFrame(owner->rect());
    mCancelView_->show();
    // The cover is raised first and the area above it, so the area's own clicks aren't inside the
    // covered region.
    mCancelView_->raise();
    raise();
    if (!watchingClicks_) {
      watchingClicks_ = true;
      // Installed once; the else branch and the destructor remove it.
      qApp->installEventFilter(this);
    }
  } else {
    if (mCancelView_) mCancelView_->hide();
    if (watchingClicks_) {
      watchingClicks_ = false;
      qApp->removeEventFilter(this);
    }
  }
}

bool DetailChatToolView::eventFilter(QObject* watched, QEvent* event) {
  // Only mouse releases on widgets count, and only while the cover is visible.
  if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType() || !mCancelView_ ||
      mCancelView_->isHidden())
    return ChatInputArea::eventFilter(watched, event);
  auto* target = static_cast<QWidget*>(watched);
  const auto* click = static_cast<QMouseEvent*>(event);
  const QPoint at = click->globalPosition().toPoint();
  // The click, the cover and the area are compared in global coordinates.
  const QRect cover(mCancelView_->mapToGlobal(QPoint(0, 0)), mCancelView_->size());
  const QRect area(mapToGlobal(QPoint(0, 0)), size());
  // A click that ends on the chat outside the input area closes the boards
  // and the typing, once the clicked row has had the click.
  if (click->button() == Qt::LeftButton && cover.contains(at) && !area.contains(at) &&
      mCancelView_->parentWidget()->isAncestorOf(target)) {
    // The zero delay lets the click finish first. The cover is checked again because the click
    // itself may have closed it.
    ui::after(this, 0, [this] {
      if (model_.cancelViewShown()) resignInput();
    });
  }
  // The event is never consumed; the list still gets every click.
  return ChatInputArea::eventFilter(watched, event);
}

void DetailChatToolView::showHeightWillChange(double height, double duration) {
  // The bar grows upwards: the area moves up and grows with it, before the
  // owner slides it by the new height.
  const int areaHeight = static_cast<int>(model_.areaHeight());
  if (toolBar_ && toolBar_->height() != static_cast<int>(model_.barHeight()))
    toolBar_->setFrame(ui::makeRect(toolBar_->x(), toolBar_->y(), toolBar_->width(), model_.barHeight()));
  if (areaHeight != this->height())
    setFrame(QRect(x(), y() - (areaHeight - this->height()), width(), areaHeight));
  // The owner hears the new visible height only after the area's frame is right.
  if (delegate()) delegate()->chatToolViewWillChangeShowHeight(*this, height, duration);
}

// ---- Bar and boards

void DetailChatToolView::resignInput() {
  model_.resign();
  syncFromModel();
}

bool DetailChatToolView::closeOpenBoard() {
  // Returns false when no board is open, so the caller can deal with the key itself.
  if (!model_.expressionSelected() && !model_.attachmentSelected()) return false;
  resignInput();
  // The board stood in for the typing: the keys after it go to the input again.
  beginEditing();
  return true;
}

bool DetailChatToolView::holdsText() const { return toolBar_ && !toolBar_->inputTextView()->isEmpty(); }

void DetailChatToolView::setupToolBarInputType(Mode mode) {
  model_.setupToolBarInputType(mode);
  syncFromModel();
}

void DetailChatToolView::sendText() {
  // An empty input sends nothing.
  if (toolBar_ && !toolBar_->inputTextView()->isEmpty()) toolBar_->sendText();
}

bool DetailChatToolView::isRecordingSound() const {
  auto* m = media();
  // True only when a recorder exists and reports it is recording.
  return m && m->isAudioRecorderWorking();
}

void DetailChatToolView::endEditing() {
  if (toolBar_) toolBar_->resignFirstResponder();
}

void DetailChatToolView::beginEditing() {
  if (toolBar_) toolBar_->inputTextView()->becomeFirstResponder();
}

void DetailChatToolView::chatToolBarWillChangeDeltaHeight(ChatToolBar&, double delta) {
  // The bar reports a delta; the model wants the new absolute height.
  model_.inputWillChangeHeight(model_.inputHeight() + delta);
  syncFromModel();
}

void DetailChatToolView::chatToolBarDidBeginEditing(ChatToolBar&) {
  model_.didBeginEditing();
  syncFromModel();
  // The delegate hears of the editing after the cover is drawn.
  if (delegate()) delegate()->chatToolViewDidBeginEditing(*this);
}

void DetailChatToolView::chatToolBarDidEndEditing(ChatToolBar&) {
  if (delegate()) delegate()->chatToolViewDidEndEditing(*this);
}

void DetailChatToolView::chatToolBarDidSendText(ChatToolBar&, const std::string& text) {
  if (delegate()) delegate()->chatToolViewDidSendText(*this, text);
}

void DetailChatToolView::keyboardChangeWithHeight(double height, double duration, bool hidden) {
  // The bar's keyboard values are packed into a report for the model.
  model_.keyboardChanged({height, duration, hidden});
  syncFromModel();
}

bool DetailChatToolView::chatToolBarEditingShouldChangeTextInRange(ChatToolBar&, int location, int length,
                                                                   const QString& replacement) {
  // Without a delegate every edit is allowed.
  return !delegate() ||
         delegate()->chatToolViewEditingShouldChangeTextInRange(*this, location, length, replacement.toStdString());
}

// ---- Faces

void DetailChatToolView::didSelectFace(int faceNumber) {
  // Faces are ignored until the expression board has opened once.
  if (!model_.faceBoardAttached() || !mExpressionBoardView_) return;
  const auto name = faceNameForNumber(mExpressionBoardView_->faceBoard()->faceMap(), faceNumber);
  ui::GrowingTextView* input = toolBar_->inputTextView();
  // An unknown face number yields no name, and the insert gets an empty one.
  const auto inserted = faces_.insertFace(input->text().toStdU16String(), toUtf16(name.value_or("")));
  input->setText(QString::fromStdU16String(inserted.text));
  // The new text replaces the input's, and the view scrolls to where the face went.
  input->scrollRangeToVisible(inserted.visiblePosition, 0);
}

void DetailChatToolView::deleteFace() {
  if (!model_.faceBoardAttached()) return;
  ui::GrowingTextView* input = toolBar_->inputTextView();
  const std::u16string text = faces_.deleteFace(input->text().toStdU16String());
  input->setText(QString::fromStdU16String(text));
  // After a delete the view scrolls to the end of the text.
  input->scrollRangeToVisible(static_cast<int>(text.size()), 0);
}

// ---- Hold-to-talk

void DetailChatToolView::_gesturePan() {
  QWidget* screen = window();
  const QPointF at = mPanGestureRecognizer_->locationInView(screen);
  switch (mPanGestureRecognizer_->state()) {
    case ui::GestureState::Began: model_.recordDragBegan(); break;
    case ui::GestureState::Changed:
      model_.recordDragChanged(at.x(), at.y(), screen->width(), screen->height());
      break;
    case ui::GestureState::Ended: model_.recordDragEnded(at.x(), at.y(), screen->width(), screen->height()); break;
    // Other gesture states change nothing in the model, but the view still syncs.
    default: break;
  }
  syncFromModel();
}

void DetailChatToolView::forbidOtherOperation() {
  // With no delegate set, blocking and unblocking do nothing.
  if (myDelegate()) myDelegate()->forbidOtherOperation();
}

void DetailChatToolView::restoredOherOperation() {
  if (myDelegate()) myDelegate()->restoredOherOperation();
}

void DetailChatToolView::startRecord() {
  auto* m = media();
  // Without a recorder the model is reset as though recording failed.
  if (!m) {
    model_.recordFail();
    return;
  }
  // A call coming in or ending cancels the clip; the centre hands its
  // events to this thread.
  if (platform::RunLoop* loop = ui::runLoop()) {
    // Each recording gets a fresh centre, which replaces the one before.
    callCenter_ = std::make_unique<platform::PhoneCallCenter>(*loop);
    callCenter_->setCallEventHandler([this](platform::PhoneCallState state) {
      model_.callStateChanged(state);
      syncFromModel();
    });
  }
  // This view registers as the recorder's delegate before starting, so that it gets the callbacks
  // below.
  m->setRecoderDelegate(this);
  m->startRecord();
}

void DetailChatToolView::stopRecord(bool send) {
  if (auto* m = media()) m->stopRecordNeedSend(send);
}

void DetailChatToolView::showRecordOverlay() {
  auto* m = media();
  if (!m) return;
  // The overlay is made once and reused for later clips.
  if (!recoderControl_) recoderControl_ = std::make_unique<RecoderControl>(*m);
  recoderControl_->showRecordViewInView(ui::superview(this));
}

void DetailChatToolView::showRecordTip(bool outside) {
  if (recoderControl_) recoderControl_->showCancelRecordViewInView(ui::superview(this), outside);
}

void DetailChatToolView::showRecordWarning(const char* textKey) {
  if (!recoderControl_) return;
  recoderControl_->setLableText(localizedText(textKey));
  recoderControl_->showWarningLabelWithAnimation();
}

void DetailChatToolView::hideRecordOverlay() {
  if (recoderControl_) recoderControl_->hideRecordViewInView(ui::superview(this));
}

void DetailChatToolView::recordProgress(int seconds, float power) {
  if (!recoderControl_) return;
  // Example: 7 seconds shows as "0:07".
  recoderControl_->setTimeText(QString::asprintf("0:%02d", seconds));
  recoderControl_->showAnimation(power);
}

void DetailChatToolView::sendSound(const std::string& fileName, const std::string& guid) {
  if (delegate()) delegate()->chatToolViewDidSendSound(*this, fileName, guid);
}

// ---- Recorder callbacks

void DetailChatToolView::recordSoundProgress(int seconds, float power) { model_.recordSoundProgress(seconds, power); }

void DetailChatToolView::recordDurationShort() {
  model_.recordDurationShort();
  syncFromModel();
}

// The model only shows a warning here and changes no state, so there is nothing to redraw.
void DetailChatToolView::recordDurationLong() { model_.recordDurationLong(); }

void DetailChatToolView::recordCancel() {
  model_.recordCancel();
  syncFromModel();
}

void DetailChatToolView::recordFail() {
  model_.recordFail();
  syncFromModel();
}

// The third argument is ignored; the model gets only the file name and the guid.
void DetailChatToolView::recordSuccessWithFileName(const std::string& fileName, const std::string& guid, double) {
  model_.recordSuccess(fileName, guid);
  syncFromModel();
}

}  // namespace screens
