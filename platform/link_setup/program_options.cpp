/*
 * Builds a QCommandLineParser for one program from a table of shared options. It adds only the
 * groups the program asks for, plus help and version. Parse hands the arguments to Qt and turns
 * its refusals into messages. Unless help or version was asked for, ReadShared then checks each
 * shared option and converts it into shared_: the port and --com choice, handshake, link options,
 * timeout, journal and clock. Value, Values and Positional read results back as local 8-bit
 * strings. Usage writes the help lines for the same groups.
 */
#include "platform/link_setup/program_options.h"

#include "emulator/printer.h"
#include "platform/link_setup/port_settings.h"
#include "protocol/digits.h"

namespace ecf::link {
namespace {

constexpr long kLowestBaud = 50;
constexpr long kHighestBaud = 4000000;

std::optional<long> WholeNumber(const std::string& text, std::size_t maxDigits = 9) {
  if (!IsDigits(text, 1, maxDigits)) return std::nullopt;
  return std::stol(text);
}

std::string FromLocal(const QString& text) { return text.toLocal8Bit().toStdString(); }

// "N=DEVICE" with N a whole number: a mapping; anything else names a device.
bool IsMapping(const std::string& value) {
  const std::size_t eq = value.find('=');
  return eq != std::string::npos && eq > 0 && WholeNumber(value.substr(0, eq), eq).has_value();
}

// One row of the shared table: group is a bit tested against the program's groups mask, and names
// holds the option's name and any aliases.
struct SharedOption {
  unsigned group;
  QStringList names;
  const char* valueName;  // nullptr for a flag
};

// Built once on first call. "timeout" and "time-out" are two names of one option.
const std::vector<SharedOption>& SharedOptionTable() {
  static const std::vector<SharedOption> table = {
      {kPrinterGroup, {"port"}, "N=DEVICE"},
      {kPrinterGroup, {"baud"}, "N"},
      {kPrinterGroup, {"emulate"}, nullptr},
      {kPrinterGroup, {"emulate-log"}, "FILE"},
      {kPrinterGroup, {"emulate-fault"}, "MODE"},
      {kPrinterGroup, {"save-ports"}, nullptr},
      {kOnePortGroup, {"com"}, "N"},
      {kOnePortGroup, {"handshake"}, "dsr|xon"},
      {kTimeoutGroup, {"timeout", "time-out"}, "S"},
      {kJournalGroup, {"journal"}, "FILE"},
      {kClockGroup, {"today"}, "DD/MM/YYYY"},
      {kClockGroup, {"now"}, "HH:MM:SS"},
  };
  return table;
}

}  // namespace

// groups is a bitmask of group bits, and a table row enters the parser only when its bit is set.
ProgramOptions::ProgramOptions(std::string program, unsigned groups) : program_(std::move(program)), groups_(groups) {
  // "-q" is the option "q" as typed, never the letters of "-qv" one by one.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Help and version are added for every program, whatever its groups.
  Add(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
  Add(QCommandLineOption(QStringList{QStringLiteral("V"), QStringLiteral("version")}));
  for (const SharedOption& option : SharedOptionTable()) {
    if (!(groups & option.group)) continue;
    Add(option.valueName ? QCommandLineOption(option.names, QString(), QString::fromLatin1(option.valueName))
                         : QCommandLineOption(option.names));
  }
}

ProgramOptions::~ProgramOptions() = default;

void ProgramOptions::Add(const QCommandLineOption& option) {
  shared_options_.push_back(std::make_unique<QCommandLineOption>(option));
  parser_.addOption(*shared_options_.back());
}

bool ProgramOptions::Help() const { return parser_.isSet(QStringLiteral("help")); }
bool ProgramOptions::Version() const { return parser_.isSet(QStringLiteral("version")); }
bool ProgramOptions::IsSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
// For an option given more than once, QCommandLineParser::value returns the last value.
std::string ProgramOptions::Value(const QCommandLineOption& option) const { return FromLocal(parser_.value(option)); }

std::vector<std::string> ProgramOptions::Values(const QCommandLineOption& option) const {
  std::vector<std::string> values;
  for (const QString& value : parser_.values(option)) values.push_back(FromLocal(value));
  return values;
}

std::vector<std::string> ProgramOptions::Positional() const {
  std::vector<std::string> positional;
  for (const QString& arg : parser_.positionalArguments()) positional.push_back(FromLocal(arg));
  return positional;
}

std::string ProgramOptions::Refusal(const std::string& what) const {
  // For program "ecfctl" and what "x" this gives "ecfctl: x; veja 'ecfctl --help'".
  return program_ + ": " + what + "; veja '" + program_ + " --help'";
}

std::string ProgramOptions::Parse(const std::vector<std::string>& args) {
  // Qt's parse takes the first entry as the program name, so program_ goes first and every user
  // argument is parsed as an option or positional.
  QStringList arguments{QString::fromStdString(program_)};
  for (const std::string& arg : args) arguments << QString::fromLocal8Bit(arg.data(), static_cast<int>(arg.size()));
  if (!parser_.parse(arguments)) {
    const QStringList unknown = parser_.unknownOptionNames();
    // Qt reports unknown names without their dashes; OptionAsTyped restores them as the user typed
    // them.
    if (!unknown.isEmpty()) return "opção desconhecida '" + OptionAsTyped(args, FromLocal(unknown.first())) + "'";
    // The only other refusal: an option without its value, named in Qt's text.
    const QString text = parser_.errorText();
    const qsizetype quote = text.indexOf(QLatin1Char('\''));
    // Takes the text between the first pair of single quotes in Qt's message; for "… 'baud' …" the
    // name is "baud". Without a quote, the whole text stands.
    const QString name = quote >= 0 ? text.mid(quote + 1).section(QLatin1Char('\''), 0, 0) : text;
    return FromLocal(name) + " precisa de um valor";
  }
  // Help and version skip every check, so "--help --com 9" still shows the help.
  if (Help() || Version()) return {};
  return ReadShared(args);
}

std::string ProgramOptions::ReadShared(const std::vector<std::string>& args) {
  SharedOptions& out = shared_;
  // These lambdas look options up by their first name; "timeout" also finds a value given as
  // "--time-out".
  auto set = [this](const char* name) { return parser_.isSet(QString::fromLatin1(name)); };
  auto value = [this](const char* name) { return FromLocal(parser_.value(QString::fromLatin1(name))); };
  auto values = [this](const char* name) {
    std::vector<std::string> all;
    for (const QString& v : parser_.values(QString::fromLatin1(name))) all.push_back(FromLocal(v));
    return all;
  };

  if (groups_ & kOnePortGroup) {
    if (set("com")) {
      const std::string text = value("com");
      // One digit only, so "01" and "10" are refused before the range check.
      const auto com = WholeNumber(text, 1);
      if (!com || !serial::PortMap::IsPort(static_cast<int>(*com)))
        return "--com precisa de um número de porta de 1 a 5 (recebido '" + text + "')";
      out.com = static_cast<int>(*com);
    }
    if (set("handshake")) {
      const std::string text = value("handshake");
      if (text != "dsr" && text != "xon") return "--handshake precisa de dsr ou xon (recebido '" + text + "')";
      // Only "dsr" or "xon" reaches here, and "dsr" leaves xonXoff false.
      out.xonXoff = text == "xon";
    }
  }

  if (groups_ & kPrinterGroup) {
    LinkOptions& link = out.link;
    std::string device;  // the plain grammar: the device of the port in use
    int mappings = 0;
    // A plain "--port DEVICE" may appear once; "--port N=DEVICE" may appear once per port.
    for (const std::string& text : values("port")) {
      if (text.empty()) return "--port precisa de um dispositivo";
      if (!IsMapping(text)) {
        if (!device.empty()) return "--port dado mais de uma vez para a mesma porta";
        if (std::string problem = DeviceNameProblem(text); !problem.empty()) return "--port: " + problem;
        device = text;
        continue;
      }
      const std::size_t eq = text.find('=');
      // Here the prefix is held to nine digits, so a longer one that IsMapping let through is
      // refused with the N=DEVICE message.
      const auto port = WholeNumber(text.substr(0, eq));
      if (!port || !serial::PortMap::IsPort(static_cast<int>(*port)) || eq + 1 >= text.size())
        return "--port precisa de N=DISPOSITIVO com N de 1 a 5 (recebido '" + text + "')";
      const std::string mapped = text.substr(eq + 1);
      if (std::string problem = DeviceNameProblem(mapped); !problem.empty()) return "--port: " + problem;
      // The last of two mappings of one port would win without a word.
      if (link.givenPorts[static_cast<std::size_t>(*port - 1)])
        return "--port " + std::to_string(*port) + "=... dado mais de uma vez";
      MapGivenPort(link, static_cast<int>(*port), mapped);
      ++mappings;
    }
    if (groups_ & kOnePortGroup) {
      // The port the user named is the port used: a mapping given for Com2
      // sends on Com2, never on the Com1 a missing --com would leave.
      if (mappings + (device.empty() ? 0 : 1) > 1) return "--port dado mais de uma vez: este comando usa uma porta só";
      // Runs only when a mapping exists. At this point givenPorts holds only this parse's
      // mappings, so at most one port is found; it becomes out.com. "--port 2=/dev/x" alone
      // selects Com2, and adding "--com 3" is refused.
      for (int port = serial::kFirstPort; port <= serial::kLastPort && mappings; ++port) {
        if (!link.givenPorts[static_cast<std::size_t>(port - 1)]) continue;
        if (set("com") && out.com != port)
          return "--port " + std::to_string(port) + "=... e --com " + std::to_string(out.com) +
                 " dão portas diferentes; dê uma só";
        out.com = port;
      }
    }
    if (!device.empty()) {
      // With the one-port check above, this cannot meet a mapping. Without that group, "--port
      // 1=/dev/a --port /dev/b" with out.com at 1 is refused here.
      if (link.givenPorts[static_cast<std::size_t>(out.com - 1)])
        return "--port dado mais de uma vez para a mesma porta";
      MapGivenPort(link, out.com, device);
    }
    if (set("baud")) {
      const std::string text = value("baud");
      const auto baud = WholeNumber(text);
      if (!baud || *baud < kLowestBaud || *baud > kHighestBaud)
        return "--baud precisa de uma velocidade de 50 a 4000000 (recebido '" + text + "')";
      link.baud = static_cast<int>(*baud);
    }
    // Flags are set by presence alone and overwrite what link held before.
    link.emulate = set("emulate");
    link.savePorts = set("save-ports");
    if (set("emulate-log")) {
      link.emulateLog = value("emulate-log");
      if (link.emulateLog.empty()) return "--emulate-log precisa de um nome de arquivo";
    }
    for (const std::string& mode : values("emulate-fault")) {
      // The modes are parsed here, so a bad one is refused before anything starts, with
      // emu::FaultProblem's reason.
      if (!emu::ParseFault(mode, link.emulateFaults)) return "--emulate-fault: " + emu::FaultProblem(mode);
      // faultsGiven records that some mode came, for the check below, whatever ParseFault leaves
      // in emulateFaults.
      link.faultsGiven = true;
    }
    // Checked after every option is read, so their order does not matter.
    if (!link.emulate && (!link.emulateLog.empty() || link.faultsGiven))
      return "--emulate-log e --emulate-fault vão com --emulate";
    if (link.savePorts && link.emulate) return "--save-ports não vai com --emulate";
  }

  if ((groups_ & kTimeoutGroup) && set("timeout")) {
    const std::string text = value("timeout");
    // Two digits at most, which gives the 0 to 99 range the message names.
    const auto seconds = WholeNumber(text, 2);
    if (!seconds) return "--timeout precisa de segundos inteiros de 0 a 99 (recebido '" + text + "')";
    out.timeoutSeconds = static_cast<int>(*seconds);
  }

  if ((groups_ & kJournalGroup) && set("journal")) {
    out.journal = value("journal");
    if (out.journal.empty()) return "--journal precisa de um nome de arquivo";
  }

  if (groups_ & kClockGroup) {
    if (set("today")) {
      const std::string text = value("today");
      const auto date = ParseDate(text);
      // The length check also needs exactly ten characters, as "01/02/2024" has, so a shorter text
      // ParseDate accepts is still refused.
      if (!date || text.size() != 10) return "--today aceita DD/MM/AAAA, não '" + text + "'";
      out.today = date;
    }
    if (set("now")) {
      const std::string text = value("now");
      const auto time = ParseTime(text);
      // Likewise eight characters, as "09:05:00" has.
      if (!time || text.size() != 8) return "--now aceita HH:MM:SS, não '" + text + "'";
      out.now = time;
    }
  }
  (void)args;
  return {};
}

// Lines are added per group bit in a fixed order, and --help and --version come last for every
// program. The fault modes come from emu::FaultModeNames.
std::string ProgramOptions::Usage(unsigned groups) {
  std::string text;
  // A program with both groups prints two --port lines: the plain DEVICE form for the port chosen
  // with --com, and the N=DEVICE form below.
  if (groups & kOnePortGroup)
    text +=
        "  --port DISPOSITIVO    o dispositivo da impressora (para a porta escolhida com --com)\n"
        "  --com N               a porta N, de 1 a 5 (padrão 1: /dev/ttyS0, salvo mapeamento)\n"
        "  --handshake dsr|xon   DSR/DTS (padrão) ou Xon/Xoff\n";
  if (groups & kTimeoutGroup)
    text += "  --timeout S           segundos de espera por uma resposta, 0 a 99 (padrão 5; 0 espera 1 s)\n";
  if (groups & kJournalGroup)
    text += "  --journal ARQUIVO     acrescenta a troca ao diário ARQUIVO (no formato dos roteiros)\n";
  if (groups & kPrinterGroup)
    text += std::string(
                "  --port N=DISPOSITIVO  a porta N (1 a 5) em DISPOSITIVO (padrão: Com1 a Com5 são\n"
                "                        /dev/ttyS0 a /dev/ttyS4, salvo o que foi gravado); numa\n"
                "                        outra máquina: rfc2217://MÁQUINA:PORTA ou tcp://MÁQUINA:PORTA\n"
                "  --baud N              velocidade da linha (padrão 9600)\n"
                "  --emulate             a impressora emulada em todas as portas, num pseudoterminal\n"
                "  --emulate-log ARQUIVO a impressora emulada registra cada comando que recebe\n"
                "  --emulate-fault MODO  ") +
            emu::FaultModeNames() +
            "\n"
            "  --save-ports          grava os mapeamentos de --port (em $XDG_CONFIG_HOME/talonex/ports.ini)\n";
  if (groups & kClockGroup)
    text +=
        "  --today DD/MM/AAAA    a data usada nas sugestões (padrão: hoje)\n"
        "  --now HH:MM:SS        a hora usada nas sugestões (padrão: agora)\n";
  text +=
      "  -h, --help            mostra esta ajuda e sai\n"
      "  -V, --version         mostra a versão e sai\n";
  return text;
}

}  // namespace ecf::link
