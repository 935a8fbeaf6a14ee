// The bench's main window on the offscreen platform, behind a link chosen
// by the test: the emulated printer in-process, or a link that records the
// calls made to it. The clock is fixed at 14/12/2023 10:20:30. "&Executa"
// sends only with a port open (OpenPort).
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "bench/form_ecf.h"
#include "bench/parameter_panels.h"
#include "commands/clock.h"
#include "emulator/fronts.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/masked_edit.h"
#include "platform/vcl/message_box.h"
#include "protocol/frames.h"
#include "protocol/text_cp1252.h"
#include "tests/support/fake_links.h"

namespace benchtest {

inline const std::string kEsc(1, ecf::kEsc);

// A serial link library that records every call ("open 1 5", "close 1",
// "dsr <command>", "xon <command>") and answers with a set reply.
using RecordingLink = ecf::test::FakeSerialLink;

class BenchWindow : public ::testing::Test {
 public:
  void SetUp() override {
    ecf::AppClock().Set(ecf::DateTime{2023, 12, 14, 10, 20, 30});
    Open(inProcess_);
  }
  void TearDown() override {
    form.reset();
    ecf::AppClock().Release();
  }

  // Makes the window anew on another link.
  void Open(ecf::SerialLinkBinding& link) {
    form.reset();
    form = std::make_unique<bench::FormECF>(link);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // Clicks a port's radio; the port is then open.
  void OpenPort(int port) {
    QTest::mouseClick(Find(QString("Com%1").arg(port)), Qt::LeftButton);
    ASSERT_EQ(form->OpenedPort(), port);
  }

  template <class T = QWidget>
  T* Find(const QString& name) const {
    T* w = form->findChild<T*>(name);
    if (!w) {  // a panel's controls are made when first needed
      form->Panels().BuildAll();
      w = form->findChild<T*>(name);
    }
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  vcl::MaskedEdit* Box(const QString& name) const { return Find<vcl::MaskedEdit>(name); }
  std::string BoxText(const QString& name) const { return ecf::Cp1252FromUtf8(Box(name)->Text().toStdString()); }

  // A left click on a palette button, as the user makes it.
  void Select(const QString& control) { QTest::mouseClick(Find<vcl::BevelPanel>(control), Qt::LeftButton); }
  // Types into a box as the user would: focus, text after what is there.
  void Type(const QString& box, const QString& text) {
    QWidget* w = Find(box);
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(w, text);
  }
  // Leaves the box that has the focus as the Tab key does.
  void Tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
  void PressExecuta() { QTest::mouseClick(Find<QWidget>("BtEnvia"), Qt::LeftButton); }
  // The sale panel (Esc01) filled with two CAFÉ at 3,50, T01: a command
  // with an accent in it, not yet sent.
  void FillSale() {
    Select("Esc01");
    Type("EdCodigo", "123");
    Type("EdQtde", "2");
    Type("EdUnitario", "350");
    Type("EdTotal", "700");
    Type("EdDescricao", QString::fromUtf8("CAFÉ"));
    Type("EdTributacao", "T01");
  }
  QString FocusName() const {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
  }

  ecf::emu::EmulatedPrinter printer;
  vcl::MessageRecorder messages;
  std::unique_ptr<bench::FormECF> form;

 private:
  ecf::emu::InProcessSerialLink inProcess_{printer};
};

}  // namespace benchtest
