// The help index AjudaTotal as a popup menu, built from the catalogue's
// tree: its submenus, separators and page items, and the submenu
// "Configuração da Ajuda" whose three checkable items choose the help text
// size (Pequeno1, Mdio1, Grande1; exactly one checked at any time). Above
// the tree, the guide's item (page 00) and a separator.
#pragma once
#include <QMenu>
#include <map>

#include "commands/catalogue.h"

namespace bench {

inline constexpr char kGuideCaption[] = "Guia da Bancada";

class HelpIndexMenu : public QMenu {
  Q_OBJECT
 public:
  explicit HelpIndexMenu(QWidget* parent = nullptr);

  // The item of a text size.
  QAction* SizeAction(ecf::HelpTextSize size) const;
  ecf::HelpTextSize CheckedSize() const;

 signals:
  // A page item was chosen: its number (0 for the guide, 1 to 50, 66, 77).
  void PageChosen(int number);
  // A text size item was chosen (and is now the checked one).
  void TextSizeChosen(ecf::HelpTextSize size);

 private:
  void AddNodes(QMenu* menu, const std::vector<ecf::HelpIndexNode>& nodes);

  std::map<ecf::HelpTextSize, QAction*> sizes_;
};

}  // namespace bench
