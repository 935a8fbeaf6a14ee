/*
 * Routes every message box through one process-wide handler slot: AskUser passes the request to
 * the installed handler when there is one, and otherwise builds a modal QMessageBox from it.
 * ShowMessage notes the owner window before asking, then passes it to ReturnToMainFormFrom,
 * whichever way the answer came. MessageRecorder installs a handler that captures the recorder
 * itself, and its destructor empties the slot again.
 */
#include "platform/vcl/message_box.h"

#include "platform/vcl/activation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vcl {
namespace {

// A function-local static, so the slot exists on first use, before any caller installs or reads
// it.
MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

MessageAnswer AskUser(QWidget* parent, const MessageRequest& request) {
  if (Handler()) return Handler()(request);
  QMessageBox box(parent);
  box.setIcon(ToQt(request.icon));
  box.setWindowTitle(request.caption.isEmpty() ? QApplication::applicationName() : request.caption);
  box.setText(request.text);
  if (!request.detail.isEmpty()) box.setInformativeText(request.detail);
  if (request.buttons == MessageButtons::YesNo) {
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    // No is both the default and the escape button, so Enter, Escape or closing the window read as
    // No; only a click on Yes returns Yes.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
  }
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
  return MessageAnswer::Ok;
}

}  // namespace

MessageAnswer ShowMessage(QWidget* parent, const MessageRequest& request) {
  // Taken before the box opens; with no parent it is whatever window was active then, which can be
  // null.
  const QWidget* owner = parent ? parent : QApplication::activeWindow();
  const MessageAnswer answer = AskUser(parent, request);
  ReturnToMainFormFrom(owner);
  return answer;
}

void ShowMessage(QWidget* parent, const QString& text) {
  MessageRequest request;
  request.text = text;
  ShowMessage(parent, request);
}

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

MessageRecorder::MessageRecorder(MessageAnswer answer) : answer_(answer) {
  // The handler holds `this`, so the recorder must stay alive while its handler is installed.
  SetMessageHandler([this](const MessageRequest& request) {
    requests_.push_back(request);
    return answer_;
  });
}

// The empty handler tests false in AskUser, so real boxes show again.
MessageRecorder::~MessageRecorder() { SetMessageHandler({}); }

QStringList MessageRecorder::Texts() const {
  QStringList texts;
  for (const auto& r : requests_) texts << r.text;
  return texts;
}

}  // namespace vcl
