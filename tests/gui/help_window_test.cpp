// The help window FormAjuda and the ways into it: its look, the page built
// on every activation (title, cross-reference line, help file), the
// message for a missing page, the text sizes, the capture button's "Ajuda",
// the help index AjudaTotal with every item, F1 and Shift+F1.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "bench/form_ajuda.h"
#include "bench/form_ecf.h"
#include "bench/help_files.h"
#include "bench/help_index_menu.h"
#include "commands/catalogue.h"
#include "emulator/fronts.h"
#include "platform/vcl/bevel_panel.h"
#include "platform/vcl/message_box.h"
#include "protocol/text_cp1252.h"

namespace {

// The pages that come with the program, in the source tree.
std::string SourceHelpDir() { return std::string(TALONEX_SOURCE_DIR) + "/help"; }

QString Utf8(const std::string& cp1252) { return QString::fromStdString(ecf::Utf8FromCp1252(cp1252)); }

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The text of a page as the window shows it: its lines, without CR.
QString PageText(const std::string& dir, const std::string& number) {
  QFile file(QString::fromStdString(dir + "/E" + number + ".TXT"));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
  return Utf8(bench::HelpTextLines(file.readAll().toStdString()));
}

class HelpWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(cwd_.isValid());
    previousDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd_.path()));
    form = std::make_unique<bench::FormECF>(link_);
    help = form->Ajuda();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override {
    form.reset();
    QDir::setCurrent(previousDir_);
  }

  template <class T = QWidget>
  T* InHelp(const char* name) const {
    T* w = help->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Title() const { return InHelp<vcl::BevelPanel>("NomeComando")->Caption(); }
  QString Text() const { return InHelp<QPlainTextEdit>("Memo1")->toPlainText(); }
  QString CrossReference() const { return InHelp<QPlainTextEdit>("MemoOBS")->toPlainText(); }

  void Select(int number) {
    const ecf::CatalogueEntry* entry = ecf::Lookup(number);
    ASSERT_TRUE(entry && entry->OnPalette());
    QTest::mouseClick(form->findChild<vcl::BevelPanel*>(QString::fromStdString(entry->control)), Qt::LeftButton);
  }
  // Runs `open` and waits for the page build it brings about.
  void ExpectBuild(const std::function<void()>& open) {
    const int before = help->PagesBuilt();
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->PagesBuilt() > before; }, 5000)) << "no page built";
    EXPECT_TRUE(QTest::qWaitForWindowActive(help));
  }
  void BackToMain() {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void F1() { QTest::keyClick(form.get(), Qt::Key_F1); }
  // A page of our own in the current directory.
  void Page(const char* number, const QByteArray& bytes) {
    WriteFile(cwd_.filePath(QStringLiteral("E%1.TXT").arg(number)), bytes);
  }

  // The index item with this caption, searched through every submenu.
  QAction* IndexItem(const QString& caption, QMenu* menu = nullptr) const {
    for (QAction* a : (menu ? menu : static_cast<QMenu*>(form->HelpIndex()))->actions()) {
      if (a->menu()) {
        if (QAction* found = IndexItem(caption, a->menu())) return found;
      } else if (a->text() == caption) {
        return a;
      }
    }
    return nullptr;
  }

  QTemporaryDir cwd_;
  QString previousDir_;
  ecf::emu::EmulatedPrinter printer_;
  ecf::emu::InProcessSerialLink link_{printer_};
  vcl::MessageRecorder messages;
  std::unique_ptr<bench::FormECF> form;
  bench::FormAjuda* help = nullptr;
};

TEST_F(HelpWindow, LooksAsDrawn) {
  EXPECT_FALSE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("AJUDA"));
  EXPECT_TRUE(help->windowFlags() & Qt::Tool);
  EXPECT_EQ(help->size(), QSize(488, 407));
  auto* nome = InHelp<vcl::BevelPanel>("NomeComando");
  EXPECT_EQ(nome->geometry(), QRect(0, 0, 488, 49));
  EXPECT_TRUE(nome->Caption().isEmpty());
  EXPECT_EQ(nome->BevelInner(), vcl::Bevel::Raised);
  EXPECT_EQ(nome->BevelOuter(), vcl::Bevel::Raised);
  EXPECT_TRUE(nome->BorderSingle());
  EXPECT_EQ(nome->CaptionColor(), QColor(128, 0, 0));
  EXPECT_TRUE(nome->font().bold());
  EXPECT_EQ(nome->font().pixelSize(), 16);
  EXPECT_EQ(nome->font().family(), QStringLiteral("Times New Roman"));
  auto* memo1 = InHelp<QPlainTextEdit>("Memo1");
  EXPECT_EQ(memo1->geometry(), QRect(0, 49, 488, 309));
  EXPECT_TRUE(memo1->isReadOnly());
  EXPECT_EQ(memo1->lineWrapMode(), QPlainTextEdit::NoWrap);  // a page scrolls sideways rather than wrap
  EXPECT_EQ(memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo1->font().family(), QStringLiteral("Courier New"));
  EXPECT_EQ(memo1->palette().color(QPalette::Text), QColor(Qt::black));
  auto* obs = InHelp<QPlainTextEdit>("MemoOBS");
  EXPECT_EQ(obs->geometry(), QRect(0, 358, 488, 49));
  EXPECT_TRUE(obs->isReadOnly());
  EXPECT_EQ(obs->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(obs->font().pixelSize(), 15);
  EXPECT_EQ(obs->palette().color(QPalette::Text), QColor(0, 0, 255));
  // The index button is made and never shown.
  EXPECT_FALSE(form->findChild<QToolButton*>(QStringLiteral("BtAjuda"))->isVisible());
}

TEST_F(HelpWindow, F1ShowsThePageOfTheSelectedCommand) {
  Page("13", "ESC.13\r\nLinha com acentua\xE7\xE3o\r\n\r\nFim\r\n");
  Select(13);
  ExpectBuild([&] { F1(); });
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(Title(), QStringLiteral("ESC.13 - Leitura X"));
  EXPECT_EQ(CrossReference(), QStringLiteral("VER TAMBÉM: Esc.08, Esc.12, Esc.14 "));
  EXPECT_EQ(Text(), QString::fromUtf8("ESC.13\nLinha com acentuação\n\nFim"));
  EXPECT_EQ(InHelp<QPlainTextEdit>("Memo1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(QApplication::focusWidget(), InHelp("Memo1"));
  EXPECT_NE(InHelp("Memo1")->cursor().shape(), Qt::WaitCursor);
  EXPECT_TRUE(messages.Requests().empty());
  EXPECT_EQ(form->CurrentCommand(), "13");
}

TEST_F(HelpWindow, AMissingPageIsReportedAndTheTextBeforeStays) {
  Page("13", "the page of 13\r\n");
  Select(13);
  ExpectBuild([&] { F1(); });
  BackToMain();
  Select(15);
  ExpectBuild([&] { F1(); });
  ASSERT_EQ(messages.Requests().size(), 1u);
  const vcl::MessageRequest& box = messages.Requests()[0];
  EXPECT_EQ(box.text, QStringLiteral("Arquivo de ajuda não encontrado !"));
  EXPECT_EQ(box.caption, QStringLiteral("Error"));
  EXPECT_EQ(box.icon, vcl::MessageIcon::Error);
  EXPECT_EQ(box.buttons, vcl::MessageButtons::Ok);
  EXPECT_TRUE(box.detail.contains(QStringLiteral("E15.TXT")));
  // The new title and line above the previous text.
  EXPECT_EQ(Title(), QStringLiteral("ESC.15 - Leitura da Memória Fiscal por Redução"));
  EXPECT_EQ(CrossReference(), QStringLiteral("VER TAMBÉM: Esc.16, Esc.41"));
  EXPECT_EQ(Text(), QStringLiteral("the page of 13"));
  EXPECT_EQ(InHelp<QPlainTextEdit>("Memo1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// Answers every message box as soon as it shows, handing the focus back to
// the box's window as the desktop does, and counts the boxes.
class BoxCloser : public QObject {
 public:
  BoxCloser() { qApp->installEventFilter(this); }
  ~BoxCloser() override { qApp->removeEventFilter(this); }
  int boxes = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        // Past the second box the focus is not handed back, so that a
        // window that asks on every activation fails the test, not hangs it.
        const bool handBack = ++boxes <= 2;
        QTimer::singleShot(0, box, [box, handBack] {
          if (QWidget* owner = box->parentWidget(); owner && handBack) owner->window()->activateWindow();
          box->done(0);
        });
      }
    return false;
  }
};

// The help window becomes active again when its message box closes; that
// is no new activation, or a missing page would ask again and again.
TEST_F(HelpWindow, ItsOwnMessageBoxClosingBuildsNoPage) {
  vcl::SetMessageHandler({});  // real boxes
  BoxCloser closer;
  // The windows that had the focus, in turn. The box's window is gone once
  // the box closes, so whether it was modal is noted as it comes.
  struct Focused {
    QPointer<QWindow> window;
    bool modal = false;
  };
  QList<Focused> trail;
  const auto watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* w) {
    trail << Focused{w, w && w->modality() != Qt::NonModal};
  });
  Select(15);
  F1();
  // The focus came to the help window, went to its box, and came back.
  const auto backFromBox = [&] {
    const auto box = std::find_if(trail.begin(), trail.end(), [](const Focused& f) { return f.modal; });
    return box != trail.end() &&
           std::any_of(box + 1, trail.end(), [&](const Focused& f) { return f.window == help->windowHandle(); });
  };
  ASSERT_TRUE(QTest::qWaitFor(backFromBox, 5000));
  QObject::disconnect(watch);
  EXPECT_EQ(closer.boxes, 1);
  EXPECT_EQ(help->PagesBuilt(), 1);
}

TEST_F(HelpWindow, APageWithoutTitleKeepsTheTitleSeenBefore) {
  Page("50", "fifty\r\n");
  Page("49", "forty-nine\r\n");
  Page("52", "fifty-two\r\n");
  Select(50);
  ExpectBuild([&] { F1(); });
  for (int number : {49, 52}) {
    SCOPED_TRACE(number);
    BackToMain();
    Select(number);
    ExpectBuild([&] { F1(); });
    EXPECT_EQ(Title(), QStringLiteral("ESC.50 - Parâmetros não fiscais"));
    EXPECT_TRUE(CrossReference().isEmpty());
    EXPECT_EQ(Text(), number == 49 ? QStringLiteral("forty-nine") : QStringLiteral("fifty-two"));
  }
}

// The page follows the selection on every activation; a page asked for by a
// menu stays until another command is selected.
TEST_F(HelpWindow, EveryActivationBuildsThePageAgain) {
  for (const char* n : {"01", "05", "13"}) Page(n, QByteArray("page ") + n);
  Select(1);
  ExpectBuild([&] { IndexItem(QStringLiteral("Esc.13 - Leitura X"))->trigger(); });
  EXPECT_EQ(Text(), QStringLiteral("page 13"));
  EXPECT_EQ(form->CurrentCommand(), "01");  // "&Executa" still runs 01

  BackToMain();
  ExpectBuild([&] { help->activateWindow(); });
  EXPECT_EQ(help->PageNumber(), "13");

  BackToMain();
  Select(5);
  ExpectBuild([&] { help->activateWindow(); });
  EXPECT_EQ(help->PageNumber(), "05");
  EXPECT_EQ(Title(), QStringLiteral("ESC.05 - Cancelar cupom anterior"));
  EXPECT_EQ(Text(), QStringLiteral("page 05"));
}

TEST_F(HelpWindow, AjudaOnTheCaptureButtonShowsItsPage) {
  Page("53", "captura\r\n");
  Select(1);
  auto* tavo = form->findChild<vcl::BevelPanel*>(QStringLiteral("TAVO"));
  QMenu* menu = tavo->PopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("MenuAjuda"));
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* ajuda = menu->actions()[0];
  EXPECT_EQ(ajuda->objectName(), QStringLiteral("AJUDA"));
  EXPECT_EQ(ajuda->text(), QStringLiteral("Ajuda"));
  ExpectBuild([&] { ajuda->trigger(); });
  EXPECT_EQ(Title(), QStringLiteral("TAVO - Leitura em Meio Magnético"));
  EXPECT_TRUE(CrossReference().isEmpty());
  EXPECT_EQ(Text(), QStringLiteral("captura"));
  EXPECT_EQ(form->CurrentCommand(), "01");
}

TEST_F(HelpWindow, TheTextSizeTakesEffectAtTheNextPageBuild) {
  Page("13", "texto\r\n");
  Select(13);
  auto* memo1 = InHelp<QPlainTextEdit>("Memo1");
  ExpectBuild([&] { F1(); });
  EXPECT_EQ(memo1->font().pixelSize(), 10);
  struct Case {
    const char* item;
    ecf::HelpTextSize size;
    int pixels;
  };
  for (const Case& c : {Case{"Grande1", ecf::HelpTextSize::Grande, 16}, Case{"Mdio1", ecf::HelpTextSize::Medio, 13},
                        Case{"Pequeno1", ecf::HelpTextSize::Pequeno, 10}}) {
    SCOPED_TRACE(c.item);
    const int shown = memo1->font().pixelSize();
    QAction* item = form->HelpIndex()->findChild<QAction*>(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    item->trigger();
    int checked = 0;
    for (auto size : {ecf::HelpTextSize::Pequeno, ecf::HelpTextSize::Medio, ecf::HelpTextSize::Grande})
      checked += form->HelpIndex()->SizeAction(size)->isChecked();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(memo1->font().pixelSize(), shown);  // nothing redrawn yet
    BackToMain();
    ExpectBuild([&] { help->activateWindow(); });
    EXPECT_EQ(memo1->font().pixelSize(), c.pixels);
    EXPECT_EQ(help->TextSize(), c.size);
  }
}

// Every item of the index, with the pages that come with the program.
TEST_F(HelpWindow, EveryIndexItemOpensItsPage) {
  const std::string pages = SourceHelpDir();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pages + "/E00.TXT"))) << pages;
  help->SetHelpFolders({pages});

  // The menu has the catalogue's tree, caption for caption.
  std::function<void(QMenu*, const std::vector<ecf::HelpIndexNode>&)> compare = [&](QMenu* menu, const auto& nodes) {
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<int>(nodes.size())) << menu->title().toStdString();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const ecf::HelpIndexNode& node = nodes[i];
      QAction* a = actions[static_cast<int>(i)];
      EXPECT_EQ(a->isSeparator(), node.kind == ecf::HelpIndexKind::Separator);
      if (node.kind == ecf::HelpIndexKind::Separator) continue;
      EXPECT_EQ(a->text(), Utf8(node.caption));
      EXPECT_EQ(a->menu() != nullptr, node.kind == ecf::HelpIndexKind::Group);
      if (a->menu()) compare(a->menu(), node.children);
    }
  };
  EXPECT_EQ(form->HelpIndex()->objectName(), QStringLiteral("AjudaTotal"));
  // Above the tree, the guide's item and a separator.
  QMenu tree;
  QList<QAction*> top = form->HelpIndex()->actions();
  ASSERT_GE(top.size(), 2);
  EXPECT_EQ(top[0]->text(), QString::fromUtf8(bench::kGuideCaption));
  EXPECT_TRUE(top[1]->isSeparator());
  tree.addActions(top.mid(2));
  compare(&tree, ecf::AjudaTotal());

  Select(1);
  int items = 0;
  std::function<void(QMenu*, const std::vector<ecf::HelpIndexNode>&)> open = [&](QMenu* menu, const auto& nodes) {
    const QList<QAction*> actions = menu->actions();
    for (std::size_t i = 0; i < nodes.size() && i < static_cast<std::size_t>(actions.size()); ++i) {
      const ecf::HelpIndexNode& node = nodes[i];
      if (node.kind == ecf::HelpIndexKind::Group) open(actions[static_cast<int>(i)]->menu(), node.children);
      if (node.kind != ecf::HelpIndexKind::Page) continue;
      SCOPED_TRACE(node.caption);
      ++items;
      BackToMain();
      const char digits[3] = {static_cast<char>('0' + node.number / 10), static_cast<char>('0' + node.number % 10), 0};
      ExpectBuild([&] { actions[static_cast<int>(i)]->trigger(); });
      EXPECT_EQ(help->PageNumber(), digits);
      const ecf::CatalogueEntry* entry = ecf::Lookup(node.number);
      ASSERT_NE(entry, nullptr);
      ASSERT_TRUE(entry->helpTitle.has_value());
      EXPECT_EQ(Title(), Utf8(*entry->helpTitle));
      EXPECT_EQ(CrossReference(), entry->crossReference ? Utf8(*entry->crossReference) : QString());
      EXPECT_EQ(Text(), PageText(pages, digits));
      EXPECT_FALSE(Text().isEmpty());
    }
  };
  open(&tree, ecf::AjudaTotal());
  EXPECT_EQ(items, 62);
  EXPECT_TRUE(messages.Requests().empty()) << messages.Texts().join(" | ").toStdString();
  EXPECT_EQ(form->CurrentCommand(), "01");
}

// The guide stays one item away whatever command is selected; Esc closes
// the window as its close box does.
TEST_F(HelpWindow, TheGuideFromTheIndexAndEscToClose) {
  const std::string pages = SourceHelpDir();
  help->SetHelpFolders({pages});
  Select(15);
  QAction* guide = form->HelpIndex()->findChild<QAction*>(QStringLiteral("GuiaBancada"));
  ASSERT_NE(guide, nullptr);
  ExpectBuild([&] { guide->trigger(); });
  EXPECT_EQ(help->PageNumber(), "00");
  EXPECT_EQ(Title(), QString::fromUtf8(bench::kGuideCaption));
  EXPECT_EQ(Text(), PageText(pages, "00"));
  EXPECT_EQ(form->CurrentCommand(), "15");

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !help->isVisible(); }, 5000));
  EXPECT_TRUE(messages.Requests().empty());
}

// At every size each line of a page stays one line on the screen: the
// larger sizes scroll sideways instead of wrapping.
TEST_F(HelpWindow, NoSizeWrapsThePagesLines) {
  help->SetHelpFolders({SourceHelpDir()});
  auto* memo1 = InHelp<QPlainTextEdit>("Memo1");
  struct Case {
    ecf::HelpTextSize size;
    bool wider;  // the 72 columns are wider than the memo
  };
  for (const Case& c : {Case{ecf::HelpTextSize::Pequeno, false}, Case{ecf::HelpTextSize::Medio, true},
                        Case{ecf::HelpTextSize::Grande, true}}) {
    SCOPED_TRACE(static_cast<int>(c.size));
    BackToMain();
    form->HelpIndex()->SizeAction(c.size)->trigger();
    ExpectBuild([&] { F1(); });    // page 00, 72 columns wide
    memo1->viewport()->repaint();  // lays out the lines on view
    QTextDocument* doc = memo1->document();
    int laidOut = 0, wrapped = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      if (!b.layout() || b.layout()->lineCount() == 0) continue;
      ++laidOut;
      wrapped += b.layout()->lineCount() > 1;
    }
    EXPECT_GE(laidOut, 10);
    EXPECT_EQ(wrapped, 0);
    const int widest = QFontMetrics(memo1->font()).horizontalAdvance(QString(72, QLatin1Char('M')));
    EXPECT_EQ(widest > memo1->viewport()->width(), c.wider);
    // Wider: a horizontal scroll bar reaches the lines' ends.
    if (c.wider) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return memo1->horizontalScrollBar()->maximum() > 0; }, 5000));
    }
  }
}

TEST_F(HelpWindow, TheDecidedItemsOpenTheirPages) {
  help->SetHelpFolders({SourceHelpDir()});
  struct Case {
    const char* caption;
    const char* number;
    const char* title;
  };
  for (const Case& c : {Case{"Esc.21 - Abrir Gaveta", "21", "ESC.21 - Abrir gaveta"},
                        Case{"Esc.22 - Status da Gaveta", "22", "ESC.22 - Status da gaveta"},
                        Case{"Mensagens de Erro", "66", "Mensagens de ALERTA / ERRO do ECF "},
                        Case{"Respostas do ECF", "77", " Formato das Respostas do ECF"}}) {
    SCOPED_TRACE(c.caption);
    BackToMain();
    QAction* item = IndexItem(QString::fromUtf8(c.caption));
    ASSERT_NE(item, nullptr);
    ExpectBuild([&] { item->trigger(); });
    EXPECT_EQ(help->PageNumber(), c.number);
    EXPECT_EQ(Title(), QString::fromUtf8(c.title));
  }
  EXPECT_EQ(IndexItem(QStringLiteral("Esc.20 - Abrir Gaveta")), nullptr);
}

TEST_F(HelpWindow, ShiftF1OpensTheIndexAtTheMouse) {
  const QPoint at = QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(200, 150);
  QCursor::setPos(at);
  QTest::keyClick(form.get(), Qt::Key_F1, Qt::ShiftModifier);
  QMenu* index = form->HelpIndex();
  ASSERT_TRUE(QTest::qWaitFor([&] { return index->isVisible(); }, 5000));
  EXPECT_EQ(index->pos(), QCursor::pos());
  index->hide();
  EXPECT_FALSE(help->isVisible());
}

// Started from another directory, the bench finds its pages beside itself:
// in its help folder, or in the installed data folder.
TEST_F(HelpWindow, PagesAreFoundBesideTheProgram) {
  QTemporaryDir install;
  ASSERT_TRUE(install.isValid());
  struct Case {
    const char* programDir;
    const char* pagesDir;
  };
  for (const Case& c : {Case{"build/bench", "build/bench/help"}, Case{"usr/bin", "usr/share/talonex/help"}}) {
    SCOPED_TRACE(c.pagesDir);
    WriteFile(install.filePath(QString::fromLatin1(c.pagesDir) + "/E13.TXT"), QByteArray("beside ") + c.pagesDir);
    help->SetHelpFolders(bench::HelpFolders(install.filePath(QString::fromLatin1(c.programDir)).toStdString()));
    BackToMain();
    Select(13);
    ExpectBuild([&] { F1(); });
    EXPECT_EQ(Text(), QStringLiteral("beside ") + c.pagesDir);
  }
  // The current directory comes first.
  Page("13", "in the current directory");
  BackToMain();
  ExpectBuild([&] { F1(); });
  EXPECT_EQ(Text(), QStringLiteral("in the current directory"));
  EXPECT_TRUE(messages.Requests().empty());
}

}  // namespace
