// How a parameter panel's controls stand on the screen. The parameter area
// is small (about 540 x 120 pixels beside "&Executa"), so every panel is
// laid out in columns: by its entry in the hint table where it has one,
// else by flowing its controls in tab order into as many columns as they
// need. Radios and check boxes of one group share a group box; boxes stand
// behind their labels; two unlabelled boxes of one line (attribute and
// text) share a row; a grid puts controls by row (group) and column (label).
#pragma once
#include <QSize>
#include <map>
#include <string>
#include <vector>

#include "commands/panel_def.h"

class QWidget;

namespace bench {

enum class BlockKind {
  Auto,     // the controls grouped as described above
  Row,      // the controls side by side (a pair of list-builder buttons)
  Grid,     // rows by the controls' group, columns by their label
  Stacked,  // labels above their boxes, radios of a group one under the other
  Framed,   // the controls, as Auto, inside a group box of their own
};

struct LayoutBlock {
  BlockKind kind = BlockKind::Auto;
  std::vector<std::string> controls;
  std::string caption;  // Framed: the group box's caption (UTF-8)
};
using LayoutColumn = std::vector<LayoutBlock>;

// The hand-made layout of a panel, or nullptr when the flow does.
const std::vector<LayoutColumn>* LayoutHint(const std::string& panelName);

// Lays `panel`'s controls (widgets by control name, already made) out in
// `panel`. Labels and group boxes are made here, named after the control
// or group they belong to.
void LayOutPanel(QWidget* panel, const ecf::PanelDef& def, const std::map<std::string, QWidget*>& widgets,
                 const QSize& area);

}  // namespace bench
