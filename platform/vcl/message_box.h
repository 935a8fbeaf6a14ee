// Every message box of the programs goes through here, so that tests can
// observe and answer them without a person at the keyboard. When a box
// over the main window closes, the main window is active again
// (activation.h): its activation runs, whether a person or a test handler
// answered.
#pragma once
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace vcl {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
  QString text;
  QString caption;  // empty: the application's title
  QString detail;   // optional second paragraph under the text (a system error, say)
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
};

// Shows a modal message box and returns the user's answer. When a handler is
// installed, the handler answers instead and no window opens.
MessageAnswer ShowMessage(QWidget* parent, const MessageRequest& request);
// The plain form: text and one "OK" button.
void ShowMessage(QWidget* parent, const QString& text);

using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;
void SetMessageHandler(MessageHandler handler);  // an empty handler restores real boxes

// Test helper: records every request and answers with `answer`.
class MessageRecorder {
 public:
  explicit MessageRecorder(MessageAnswer answer = MessageAnswer::Ok);
  ~MessageRecorder();
  const std::vector<MessageRequest>& Requests() const { return requests_; }
  QStringList Texts() const;
  void SetAnswer(MessageAnswer answer) { answer_ = answer; }
  void Clear() { requests_.clear(); }

 private:
  std::vector<MessageRequest> requests_;
  MessageAnswer answer_;
};

}  // namespace vcl
