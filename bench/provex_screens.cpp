// provex_screens: the bench's main window in a chosen state, for looking at
// panels and taking screenshots. The emulated printer answers behind Com1:
// in-process, or on its pseudo-terminal through the real serial code when
// provex's link options ask for it (--emulate, --port N=DEVICE, ...).
// Steps run left to right, as a user would act:
//   NN          select command NN on the palette (53 is TAVO)
//   NAME=VALUE  type VALUE into the box NAME (1/0 checks or clears a radio or check box)
//   @NAME       leave the box NAME (its normaliser runs)
//   +NAME       press the list-builder button NAME
//   --send      press "&Executa"
//   --diario    open the session window ("Diário da sessão")
//   --abrir-diario FILE  open it on an earlier journal, read only
//   --grab FILE save the window as a picture and end (works offscreen)
//   --grab-diario FILE  the same for the session window
#include <QApplication>
#include <QRadioButton>
#include <QStyleFactory>
#include <cstdio>
#include <cstring>

#include "bench/form_ecf.h"
#include "bench/parameter_panels.h"
#include "bench/session_model.h"
#include "bench/session_window.h"
#include "commands/exits.h"
#include "emulator/fronts.h"
#include "platform/link_setup/link_setup.h"
#include "platform/link_setup/program_options.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/translations.h"
#include "protocol/line_text.h"
#include "protocol/text_cp1252.h"

namespace {

const char kUsage[] =
    "Uso: provex_screens [OPÇÕES DE LIGAÇÃO] [PASSO]...\n"
    "A janela principal da bancada num estado escolhido, para ver painéis e tirar\n"
    "imagens. A impressora emulada responde atrás de Com1.\n"
    "Passos, da esquerda para a direita:\n"
    "  NN            escolhe o comando NN na paleta (53 é o TAVO)\n"
    "  NOME=VALOR    digita VALOR no campo NOME (1/0 marca ou desmarca um botão)\n"
    "  @NOME         sai do campo NOME (roda sua normalização)\n"
    "  +NOME         pressiona o botão NOME\n"
    "  --send        pressiona \"&Executa\"\n"
    "  --diario      abre o diário da sessão\n"
    "  --abrir-diario ARQUIVO  abre o diário da sessão mostrando um diário gravado\n"
    "  --grab ARQUIVO grava a janela como imagem e termina (sem tela: plataforma offscreen)\n"
    "  --grab-diario ARQUIVO  o mesmo para o diário da sessão\n"
    "  -h, --help    mostra esta ajuda e sai\n";

bool Asks(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (Asks(argc, argv, "--help") || Asks(argc, argv, "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A picture needs no display: it is drawn offscreen unless a platform is named.
  if ((Asks(argc, argv, "--grab") || Asks(argc, argv, "--grab-diario")) &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Talonex"));
  vcl::LoadQtPortuguese();
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Offscreen nobody can answer a message box, which would wait for ever:
  // each is told on standard error and answered with its safe default (No
  // to a question, such as replacing the day's capture file).
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    vcl::SetMessageHandler([](const vcl::MessageRequest& request) {
      QString text = request.text;
      if (!request.detail.isEmpty()) text += QLatin1Char(' ') + request.detail;
      std::fprintf(stderr, "provex_screens: mensagem: %s\n", ecf::TerminalText(text.toStdString()).c_str());
      return request.buttons == vcl::MessageButtons::YesNo ? vcl::MessageAnswer::No : vcl::MessageAnswer::Ok;
    });
  // The printer options go to the shared parser; the steps keep their order.
  std::vector<std::string> args, linkArgs;
  const QStringList all = QCoreApplication::arguments().mid(1);
  for (int i = 0; i < all.size(); ++i) {
    const std::string arg = all[i].toStdString();
    const std::string name = arg.substr(0, arg.find('='));
    const bool flag = name == "--emulate" || name == "--save-ports";
    const bool valued = name == "--port" || name == "--baud" || name == "--emulate-fault" || name == "--emulate-log";
    if (!flag && !valued) {
      args.push_back(arg);
      continue;
    }
    linkArgs.push_back(arg);
    if (valued && name == arg && i + 1 < all.size()) linkArgs.push_back(all[++i].toStdString());
  }
  ecf::link::ProgramOptions options("provex_screens", ecf::link::kPrinterGroup);
  std::string error = options.Parse(linkArgs);
  ecf::link::LinkSetup setup;
  if (error.empty()) error = setup.Configure(options.Shared().link);
  if (!error.empty()) {
    std::fprintf(stderr, "provex_screens: %s; veja 'provex_screens --help'\n", error.c_str());
    return 2;
  }
  ecf::emu::EmulatedPrinter printer;
  ecf::emu::InProcessSerialLink inProcess(printer);
  const bool serial = setup.Options().emulate;
  bench::FormECF form(serial ? static_cast<ecf::SerialLinkBinding&>(setup.SerialLink()) : inProcess);
  form.show();
  form.findChild<QRadioButton*>(QStringLiteral("Com1"))->setChecked(true);

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string step = args[i];
    ecf::PanelRecord& record = form.Record();
    if (step == "--send") {
      form.BtEnviaClick();
    } else if (step == "--diario") {
      form.BtDiarioClick();
    } else if (step == "--abrir-diario" && i + 1 < args.size()) {
      form.BtDiarioClick();
      if (const QString error = form.Diario()->OpenJournal(QString::fromStdString(args[++i])); !error.isEmpty()) {
        std::fprintf(stderr, "provex_screens: %s\n", error.toLocal8Bit().constData());
        return 1;
      }
    } else if ((step == "--grab" || step == "--grab-diario") && i + 1 < args.size()) {
      form.Diario()->Model().Flush();
      QCoreApplication::processEvents();
      QWidget* window = step == "--grab" ? static_cast<QWidget*>(&form) : form.Diario();
      return window->grab().save(QString::fromStdString(args[++i])) ? 0 : 1;
    } else if (step.size() == 2 && std::isdigit(static_cast<unsigned char>(step[0]))) {
      form.PaletteClick(std::stoi(step));
    } else if (step[0] == '@') {
      ecf::LeaveControl(step.substr(1), record);
    } else if (step[0] == '+') {
      ecf::PressButton(step.substr(1), record);
    } else if (const auto eq = step.find('='); eq != std::string::npos) {
      const std::string name = step.substr(0, eq), value = step.substr(eq + 1);
      if (record.HasToggle(name)) {
        if (value == "1")
          ecf::CheckRadio(record, name);
        else
          record.SetChecked(name, false);
      } else {
        record.SetText(name, ecf::Cp1252FromUtf8(value));
      }
    } else {
      std::fprintf(stderr, "provex_screens: passo desconhecido '%s'; veja 'provex_screens --help'\n", step.c_str());
      return 2;
    }
    form.Panels().Refresh();
    QCoreApplication::processEvents();  // as between two steps of a person
  }
  return app.exec();
}
