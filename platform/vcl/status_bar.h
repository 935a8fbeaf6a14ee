// The VCL status bar: a row of panels of fixed widths, each a sunken field
// with one line of text (cut in its middle when too long for the panel);
// the last panel reaches to the right edge.
#pragma once
#include <QString>
#include <QWidget>
#include <vector>

namespace vcl {

class StatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit StatusBar(QWidget* parent = nullptr);

  // Sets the panels by their widths; their texts start empty.
  void SetPanelWidths(const std::vector<int>& widths);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // Room kept free at the bar's right end (for a small button); the last
  // panel ends before it.
  void SetTrailingRoom(int width);
  int TrailingRoom() const { return trailing_; }
  // Panel i's rectangle within the bar (the last one to the right edge, or
  // to the trailing room).
  QRect PanelRect(int index) const;

  void SetPanelText(int index, const QString& text);
  QString PanelText(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Panel {
    int width = 0;
    QString text;
  };
  std::vector<Panel> panels_;
  int trailing_ = 0;
};

}  // namespace vcl
