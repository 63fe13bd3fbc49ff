#pragma once
#include "screens/history/ChatRecordSubject.h"
#include "screens/chat/ChatServices.h"

namespace ui {
class Screen;
}

namespace screens {

class ChatRecordViewController;

// The history viewer of a conversation, made with the chat screens' services
// and the group initialiser (the membership check of a group conversation).
ChatRecordViewController* makeChatRecordViewer(const ChatServices& services, const ChatRecordSubject& subject);

// Pushes the history viewer of the conversation on `from`'s navigation stack
// (bottom bar hidden), made with the chat services the program's contacts tab
// was given. Without a stack, those services or a destination nothing opens.
void openChatRecord(ui::Screen& from, ChatRecordSubject subject);

}  // namespace screens
