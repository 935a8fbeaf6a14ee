/*
 * Builds the help index popup from the catalogue's tree: the constructor adds the guide's item and
 * a separator, then AddNodes walks the nodes recursively. Group nodes become submenus, Page nodes
 * become items that emit PageChosen with their number, and TextSize nodes become checkable items
 * in an exclusive action group. Size items are also kept in sizes_ by size, which SizeAction and
 * CheckedSize read.
 */
#include "bench/help_index_menu.h"

#include <QActionGroup>

#include "bench/text_boundary.h"

namespace bench {

HelpIndexMenu::HelpIndexMenu(QWidget* parent) : QMenu(parent) {
  setObjectName("AjudaTotal");
  // The guide (page 00) otherwise shows only while no command is selected.
  QAction* guide = addAction(Ui(kGuideCaption));
  guide->setObjectName("GuiaBancada");
  connect(guide, &QAction::triggered, this, [this] { emit PageChosen(0); });
  addSeparator();
  AddNodes(this, ecf::AjudaTotal());
}

void HelpIndexMenu::AddNodes(QMenu* menu, const std::vector<ecf::HelpIndexNode>& nodes) {
  // Created lazily, once per AddNodes call, so only size items within the same menu level exclude
  // each other.
  QActionGroup* sizeGroup = nullptr;
  for (const ecf::HelpIndexNode& node : nodes) {
    const QString caption = FromCp1252(node.caption);
    switch (node.kind) {
      case ecf::HelpIndexKind::Group: {
        QMenu* sub = menu->addMenu(caption);
        AddNodes(sub, node.children);
        break;
      }
      case ecf::HelpIndexKind::Separator: menu->addSeparator(); break;
      case ecf::HelpIndexKind::Page: {
        QAction* item = menu->addAction(caption);
        const int number = node.number;
        // The number is copied into the lambda, so each item emits its own page even after the
        // loop's node is gone.
        connect(item, &QAction::triggered, this, [this, number] { emit PageChosen(number); });
        break;
      }
      case ecf::HelpIndexKind::TextSize: {
        if (!sizeGroup) {
          sizeGroup = new QActionGroup(menu);
          sizeGroup->setExclusive(true);
        }
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromStdString(node.objectName));
        item->setCheckable(true);
        item->setChecked(node.checkedAtStart);
        sizeGroup->addAction(item);
        const ecf::HelpTextSize size = node.size;
        connect(item, &QAction::triggered, this, [this, size] { emit TextSizeChosen(size); });
        // A second node with the same size replaces the first in the map, though both stay in the
        // menu.
        sizes_[size] = item;
        break;
      }
    }
  }
}

QAction* HelpIndexMenu::SizeAction(ecf::HelpTextSize size) const {
  const auto it = sizes_.find(size);
  return it == sizes_.end() ? nullptr : it->second;
}

ecf::HelpTextSize HelpIndexMenu::CheckedSize() const {
  for (const auto& [size, item] : sizes_)
    if (item->isChecked()) return size;
  // With no size item checked, or none built, the smallest size is reported.
  return ecf::HelpTextSize::Pequeno;
}

}  // namespace bench
