#pragma once
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "data/Message.h"
#include "screens/messages/labels/InlineImageLabel.h"
#include "screens/messages/text/RichTextRules.h"

namespace screens {

// What the builder tells its owner (both optional).
class TextCellHandlerDelegate {
 public:
  virtual ~TextCellHandlerDelegate() = default;
  // The client's own "change password" link was tapped.
  virtual void toChangePassWord() {}
  // A label of a type without links was tapped.
  virtual void didSelectedLabel() {}
};

// Who wrote a text the builder shows: a message someone sent, or the client
// itself (only the client's own texts may carry its "zx://" commands).
enum class TextOrigin { Received, Client };

// The rich-text label builder: turns a text into an attributed label whose
// face names are inline pictures, styled, shortened and sized by its label
// type (see labelTypeStyle), with phone and web links (type 0) or one tap
// over the label (any other type). The text is escaped before the builder
// adds its own markup, so markup characters in a text show as text. It
// answers the label's link questions: a followed link is remembered and
// drawn as visited (purple, dotted underline).
class TextCellHandler : public InlineImageLabelDelegate {
 public:
  static constexpr const char* kChangePasswordLink = "zx://changepwd";

  TextCellHandler() = default;
  TextCellHandler(const TextCellHandler&) = delete;
  TextCellHandler& operator=(const TextCellHandler&) = delete;

  unsigned labelType = 0;
  TextCellHandlerDelegate* delegate = nullptr;
  // The identities of the links the user followed.
  std::set<QString> mVisitedLinks;
  // Held for the handler's owner; the handler does not use them.
  InlineImageLabel* currentLabel = nullptr;
  std::optional<data::Message> mCurrentMsg;
  std::vector<QString> textArr;
  std::map<QString, InlineImageLabel*> labelArr;
  std::map<QString, double> rowHeights;

  // Builds the label for the text (see the class comment).
  void creatAttributedLabel(const QString& text, InlineImageLabel* label, TextOrigin origin = TextOrigin::Received);
  // The text with its face names as picture markup, the rest escaped.
  QString transformString(const QString& text) const;
  // Lays a picture view over every recorded picture rectangle of the label,
  // in place of the label's subviews.
  void drawImage(InlineImageLabel* label) const;
  // The label's frame for the type, at (0, 0); sets the type's line
  // settings after measuring.
  QRect _dealLableFrame(InlineImageLabel* label) const;
  // What identifies a link among the visited ones.
  static QString _objectForLinkInfo(const LabelLink& link) { return link.url; }

  // InlineImageLabelDelegate
  bool shouldFollowLink(InlineImageLabel& label, const LabelLink& link) override;
  LinkStyle styleOfLink(InlineImageLabel& label, const LabelLink& link) override;

  void toChangePassWord();
  void didSelectedLabel();

 private:
  LabelTypeStyle style() const { return labelTypeStyle(labelType); }
};

}  // namespace screens
