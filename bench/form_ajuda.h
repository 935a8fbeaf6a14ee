// The help window FormAjuda: a tool window showing one help page, its title
// in NomeComando, its text in Memo1 and its "VER TAMBÉM" line in MemoOBS.
// The page is built on every activation of the window, for the command the
// main window has selected (CurrentCommand), or for the page a help menu
// asked for until another command is selected. Closing it only hides it.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/catalogue.h"

class QPlainTextEdit;
class QWindow;

namespace vcl {
class BevelPanel;
}

namespace bench {

class FormAjuda : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 488;
  static constexpr int kClientHeight = 407;
  static constexpr int kBandHeight = 49;  // NomeComando at the top, MemoOBS at the bottom

  explicit FormAjuda(QWidget* parent = nullptr);

  // Where the page number comes from: the main window's CurrentCommand.
  void SetCommandSource(std::function<std::string()> source);
  // The folders the help files are looked for in, in order; by default the
  // current directory, then beside the program (help_files.h).
  void SetHelpFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }
  const std::vector<std::string>& HelpFolders() const { return folders_; }

  // Shows the window and brings it to the front; its activation builds the
  // page of CurrentCommand.
  void ShowHelp();
  // The same for a page a menu asks for ("53", "66", ...), which the window
  // keeps on later activations until another command is selected.
  void ShowPage(const std::string& number);

  // "Pequeno", "Médio" or "Grande": used from the next page load on.
  void SetTextSize(ecf::HelpTextSize size) { textSize_ = size; }
  ecf::HelpTextSize TextSize() const { return textSize_; }
  // The pixel size of Memo1's text for a text size (8, 10, 12 points).
  static int TextPixels(ecf::HelpTextSize size);

  // The number of the page built last ("" before the first) and how many
  // builds there have been.
  const std::string& PageNumber() const { return pageNumber_; }
  int PagesBuilt() const { return pagesBuilt_; }

 public slots:
  // The page build of every activation.
  void FormActivate();
  // Text size, cross-reference line and help file of page `number`.
  void LoadHelpPage(int number);

 protected:
  void showEvent(QShowEvent* event) override;     // FormShow
  void keyPressEvent(QKeyEvent* event) override;  // Esc closes, as the close box

 private:
  void BringToFront();
  std::string PageToBuild();
  void OnFocusWindowChanged(QWindow* now);

  vcl::BevelPanel* nomeComando_ = nullptr;
  QPlainTextEdit* memo1_ = nullptr;
  QPlainTextEdit* memoObs_ = nullptr;

  std::function<std::string()> commandSource_;
  std::vector<std::string> folders_;
  ecf::HelpTextSize textSize_ = ecf::HelpTextSize::Pequeno;

  // A page asked for by a menu, and the command selected when it was.
  std::optional<std::string> askedPage_;
  std::string askedWith_;
  // A show was asked for: its activation builds the page, whatever window
  // had the focus before.
  bool showPending_ = false;
  QPointer<QWindow> lastFocus_;
  std::string pageNumber_;
  int pagesBuilt_ = 0;
};

}  // namespace bench
