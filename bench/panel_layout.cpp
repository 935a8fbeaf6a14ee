/*
 * Turns a parameter panel's already-built widgets into a layout of columns. LayOutPanel picks the
 * columns in one of two ways. With a hint table entry, each block is mapped through a Builder
 * method to Items. Without one, the items from AutoItems are flowed in definition order, and a new
 * column starts when their estimated heights would pass the area's height. Builder makes the
 * labels, group boxes and sub-layouts that the items hold, finding definitions in def_ and widgets
 * in the given map by control name. LayColumns then sets each column's items as rows of a
 * two-column grid inside one horizontal layout installed on the panel.
 */
#include <map>
#include "bench/panel_layout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

#include "bench/text_boundary.h"
#include "platform/vcl/group_box.h"

namespace bench {
namespace {

constexpr int kRowHeight = 22;  // a box and the spacing under it
constexpr int kColumnSpacing = 8;
constexpr int kMargin = 2;
// A group whose longest caption is at most two characters and that cannot fit on one row is
// wrapped in rows of this many.
constexpr int kRadiosPerRow = 8;     // one-letter choices, in rows of this many
constexpr int kOneRowCaptions = 48;  // captions that share one row when short enough together

// One entry of a column: a label and its field, or something spanning both.
struct Item {
  // When this is null, the row's label cell stays empty.
  QWidget* label = nullptr;
  QWidget* field = nullptr;
  // When set, PlaceRow places this layout and ignores `field`.
  QLayout* layout = nullptr;  // a spanning layout (buttons in a row, a grid)
  bool span = false;
  // An estimate, used only by the flow in LayOutPanel to decide when to start a new column.
  int height = kRowHeight;
  bool expanding = false;  // holds a field that takes the column's spare width
};

// Labels and group boxes are named after what they hold; the few that the
// system knows by a name of their own keep it.
QString GeneratedName(const std::string& generated) {
  // Any name not in this table passes through unchanged, e.g. "Label_EdCodigo".
  static const std::map<std::string, std::string> known = {
      {"Group_Tavo1", "GroupBox20"},
      {"Frame_EdTavoIni", "GroupBox21"},
      {"Label_EdTavoIni", "Label86"},
      {"Label_EdTavoFim", "Label87"},
  };
  const auto it = known.find(generated);
  return QString::fromStdString(it == known.end() ? generated : it->second);
}

// One item on its row of a two-column grid: label and field, or the whole
// row. Stretch: the field takes the column's width; Own: a field that does
// not expand keeps its own width, at the left.
enum class FieldWidth { Stretch, Own };

// Spanning items fill both columns of the row. Otherwise the label goes in column 0 and the field
// in column 1, stretched unless it is Own and not expanding.
void PlaceRow(QGridLayout* grid, const Item& item, int row, FieldWidth width) {
  if (item.span) {
    if (item.layout)
      grid->addLayout(item.layout, row, 0, 1, 2);
    else
      grid->addWidget(item.field, row, 0, 1, 2);
    return;
  }
  if (item.label) grid->addWidget(item.label, row, 0);
  if (width == FieldWidth::Stretch || item.expanding)
    grid->addWidget(item.field, row, 1);
  else
    grid->addWidget(item.field, row, 1, Qt::AlignLeft);
}

// Holds references to the definition and the widget map, so both must outlive the Builder.
// Everything it makes is parented to panel_ or put into a layout that ends up on the panel.
class Builder {
 public:
  Builder(QWidget* panel, const ecf::PanelDef& def, const std::map<std::string, QWidget*>& widgets)
      : panel_(panel), def_(def), widgets_(widgets) {}

  std::vector<Item> AutoItems(const std::vector<std::string>& names, bool stacked = false);
  Item FramedItem(const std::string& caption, const std::vector<std::string>& names);
  Item RowItem(const std::vector<std::string>& names);
  Item GridItem(const std::vector<std::string>& names);
  void LayColumns(const std::vector<std::vector<Item>>& columns);

 private:
  // A linear search in which the first control of that name wins; callers skip names that yield
  // nullptr.
  const ecf::ControlDef* Def(const std::string& name) const {
    for (const auto& c : def_.controls)
      if (c.name == name) return &c;
    return nullptr;
  }
  QWidget* Widget(const std::string& name) const {
    const auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
  }
  QLabel* Label(const std::string& text, const std::string& forControl, QWidget* buddy = nullptr) {
    auto* label = new QLabel(FromCp1252(text), panel_);
    label->setObjectName(GeneratedName("Label_" + forControl));
    // The buddy lets the label's "&" shortcut move the focus to its control.
    if (buddy) label->setBuddy(buddy);
    return label;
  }
  Item GroupItem(const std::vector<const ecf::ControlDef*>& toggles, bool vertical);

  QWidget* panel_;
  const ecf::PanelDef& def_;
  const std::map<std::string, QWidget*>& widgets_;
};

bool IsExpanding(const QWidget* w) { return w && w->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding; }

// The box takes its caption from the first toggle's group. Example: two toggles "Sim" and "Nao"
// give 2 <= 8 and 6 <= 48 characters, so perRow is 2 on one row. Ten one-letter toggles are too
// many for one row, but their longest is 1, so they fall into rows of 8 and 2. `vertical` keeps
// one per row.
Item Builder::GroupItem(const std::vector<const ecf::ControlDef*>& toggles, bool vertical) {
  auto* box = new vcl::GroupBox(FromCp1252(toggles.front()->group), panel_);
  box->setObjectName(GeneratedName("Group_" + toggles.front()->name));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(6, 1, 6, 2);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(1);

  std::size_t total = 0, longest = 0;
  for (const auto* t : toggles) {
    total += t->label.size();
    longest = std::max(longest, t->label.size());
  }
  int perRow = 1;  // long captions (or a stacked block) one under the other
  const bool fewAndShort =
      toggles.size() <= static_cast<std::size_t>(kRadiosPerRow) && total <= static_cast<std::size_t>(kOneRowCaptions);
  if (!vertical && fewAndShort)
    perRow = static_cast<int>(toggles.size());
  else if (!vertical && longest <= 2)
    perRow = kRadiosPerRow;
  for (std::size_t i = 0; i < toggles.size(); ++i)
    grid->addWidget(Widget(toggles[i]->name), static_cast<int>(i) / perRow, static_cast<int>(i) % perRow);
  // Stretch in the column past the last used one keeps the toggles packed at the left.
  grid->setColumnStretch(perRow, 1);

  Item item;
  item.field = box;
  item.span = true;
  item.height = box->sizeHint().height() + 2;
  return item;
}

// A run of consecutive toggles sharing a non-empty group becomes one GroupItem. A toggle without a
// group and a button each get a row of their own with a stretch behind them, so they keep their
// size at the left. Names that lack a definition or a widget are skipped.
std::vector<Item> Builder::AutoItems(const std::vector<std::string>& names, bool stacked) {
  std::vector<Item> items;
  std::string previousLabel;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const ecf::ControlDef* c = Def(names[i]);
    QWidget* w = Widget(names[i]);
    if (!c || !w) continue;

    if (c->IsToggle() && !c->group.empty()) {
      std::vector<const ecf::ControlDef*> toggles = {c};
      while (i + 1 < names.size()) {
        const ecf::ControlDef* next = Def(names[i + 1]);
        if (!next || !next->IsToggle() || next->group != c->group) break;
        toggles.push_back(next);
        ++i;
      }
      items.push_back(GroupItem(toggles, stacked));
      // Clearing previousLabel stops a box after a group or a button from being taken for a repeat
      // of an earlier label.
      previousLabel.clear();
      continue;
    }

    Item item;
    if (c->IsToggle() || c->kind == ecf::ControlKind::Button) {
      auto* row = new QHBoxLayout;
      row->addWidget(w);
      row->addStretch(1);
      item.layout = row;
      item.span = true;
      item.height = kRowHeight + 2;
      items.push_back(item);
      previousLabel.clear();
      continue;
    }

    // A box: behind its label; an unlabelled one-character box and the
    // unlabelled box after it make one line (attribute and text).
    const ecf::ControlDef* next = i + 1 < names.size() ? Def(names[i + 1]) : nullptr;
    // For example, an unlabelled box with maxLength 1 followed by an unlabelled text box puts the
    // short box in the label column and the text box in the field column, and consumes both names.
    if (c->label.empty() && c->maxLength == 1 && next && next->IsBox() && next->label.empty() && Widget(next->name)) {
      item.label = w;
      item.field = Widget(next->name);
      ++i;
    } else {
      // When two consecutive boxes share a label, the second gets no label of its own and its
      // label cell stays empty.
      const bool repeated = !c->label.empty() && c->label == previousLabel;  // one label for two lines
      QWidget* label = c->label.empty() || repeated ? nullptr : Label(c->label, c->name, w);
      if (stacked) {
        // The label on a line of its own, the box under it across the column.
        if (label) {
          Item above;
          above.field = label;
          above.span = true;
          // A label-only line is shorter than a box row.
          above.height = 15;
          items.push_back(above);
        }
        item.span = true;
      } else {
        item.label = label;
      }
      item.field = w;
    }
    // This flag decides the field's alignment in PlaceRow and whether the column takes spare width
    // in LayColumns.
    item.expanding = IsExpanding(item.field);
    previousLabel = c->label;
    items.push_back(item);
  }
  return items;
}

// Rows are placed with Stretch, so every field fills the frame's width. The frame is marked
// expanding, so its column takes the panel's spare width. With no names the object name is just
// "Frame_".
Item Builder::FramedItem(const std::string& caption, const std::vector<std::string>& names) {
  auto* box = new vcl::GroupBox(QString::fromStdString(caption), panel_);
  box->setObjectName(GeneratedName("Frame_" + (names.empty() ? std::string() : names.front())));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(6, 1, 6, 3);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  int row = 0;
  for (const Item& item : AutoItems(names)) PlaceRow(grid, item, row++, FieldWidth::Stretch);
  grid->setColumnStretch(1, 1);
  Item item;
  item.field = box;
  item.span = true;
  item.expanding = true;
  item.height = box->sizeHint().height() + 2;
  return item;
}

// Names without a widget are dropped silently; the estimated height is 22 + 4 = 26.
Item Builder::RowItem(const std::vector<std::string>& names) {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  for (const auto& name : names)
    if (QWidget* w = Widget(name)) row->addWidget(w);
  row->addStretch(1);
  Item item;
  item.layout = row;
  item.span = true;
  item.height = kRowHeight + 4;
  return item;
}

// indexOf returns a key's position and appends keys it has not seen, so rows (by group) and
// columns (by label) are numbered in order of first appearance. The +1 leaves row 0 for the
// headers and column 0 for the row labels. Example: groups A, A, B with labels X, Y, X put A at
// row 1, B at row 2, X at column 1 and Y at column 2.
Item Builder::GridItem(const std::vector<std::string>& names) {
  std::vector<std::string> rows, columns;
  auto indexOf = [](std::vector<std::string>& list, const std::string& key) {
    auto it = std::find(list.begin(), list.end(), key);
    if (it != list.end()) return static_cast<int>(it - list.begin());
    list.push_back(key);
    return static_cast<int>(list.size()) - 1;
  };
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  for (const auto& name : names) {
    const ecf::ControlDef* c = Def(name);
    QWidget* w = Widget(name);
    if (!c || !w) continue;
    const std::size_t knownRows = rows.size(), knownColumns = columns.size();
    const int r = indexOf(rows, c->group) + 1;
    const int col = indexOf(columns, c->label) + 1;
    // A row label or a column header is made only the first time its key is seen, and it is named
    // after the control that introduced it.
    if (rows.size() > knownRows) grid->addWidget(Label(c->group, name), r, 0);
    if (columns.size() > knownColumns) {
      QLabel* header = Label(c->label, name + "_Column");
      grid->addWidget(header, 0, col, Qt::AlignHCenter);
    }
    // A check box under its column's header needs no caption of its own.
    if (auto* check = qobject_cast<QCheckBox*>(w)) check->setText(QString());
    grid->addWidget(w, r, col, Qt::AlignHCenter);
  }
  grid->setColumnStretch(static_cast<int>(columns.size()) + 1, 1);
  Item item;
  item.layout = grid;
  item.span = true;
  // The height is one line per row plus the header line, e.g. two rows give 3 x 21 = 63.
  item.height = static_cast<int>(rows.size() + 1) * (kRowHeight - 1);
  return item;
}

// Each column gets stretch 1 when any of its items expands, else 0; when no column expands, a
// trailing stretch keeps the columns packed at the left.
void Builder::LayColumns(const std::vector<std::vector<Item>>& columns) {
  auto* outer = new QHBoxLayout(panel_);
  outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  outer->setSpacing(kColumnSpacing);
  bool anyExpanding = false;
  for (const auto& column : columns) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    bool expanding = false;
    int row = 0;
    for (const Item& item : column) {
      PlaceRow(grid, item, row++, FieldWidth::Own);
      expanding = expanding || item.expanding;
    }
    // A stretch row below the last item pushes the spare height to the bottom, so the items stay
    // at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);  // spare width behind the fields, not between label and field
    outer->addLayout(grid, expanding ? 1 : 0);
    anyExpanding = anyExpanding || expanding;
  }
  if (!anyExpanding) outer->addStretch(1);
}

}  // namespace

void LayOutPanel(QWidget* panel, const ecf::PanelDef& def, const std::map<std::string, QWidget*>& widgets,
                 const QSize& area) {
  Builder builder(panel, def, widgets);
  std::vector<std::vector<Item>> columns;
  if (const auto* hint = LayoutHint(def.name)) {
    for (const LayoutColumn& column : *hint) {
      std::vector<Item> items;
      for (const LayoutBlock& block : column) {
        if (block.kind == BlockKind::Row) {
          items.push_back(builder.RowItem(block.controls));
        } else if (block.kind == BlockKind::Grid) {
          items.push_back(builder.GridItem(block.controls));
        } else if (block.kind == BlockKind::Framed) {
          items.push_back(builder.FramedItem(block.caption, block.controls));
        } else {
          // Auto and Stacked blocks both go through AutoItems, and only Stacked asks for labels
          // above their boxes.
          auto more = builder.AutoItems(block.controls, block.kind == BlockKind::Stacked);
          items.insert(items.end(), more.begin(), more.end());
        }
      }
      columns.push_back(std::move(items));
    }
  } else {
    // Flow: tab order, a new column whenever the next entry would not fit.
    std::vector<std::string> names;
    for (const auto& c : def.controls) names.push_back(c.name);
    // Example: a height of 120 gives a limit of 116, so five rows of 22 fit (110) and a sixth
    // would reach 132 and opens a new column.
    const int limit = area.height() - 2 * kMargin;
    int used = 0;
    for (Item& item : builder.AutoItems(names)) {
      // The first item always opens a column, and an item taller than the limit gets a column of
      // its own rather than being dropped.
      if (columns.empty() || used + item.height > limit) {
        columns.emplace_back();
        used = 0;
      }
      used += item.height;
      columns.back().push_back(item);
    }
  }
  builder.LayColumns(columns);
}

}  // namespace bench
