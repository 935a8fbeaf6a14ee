// The program's version record (UTF-8 source texts). --version and --help
// show them; a Windows build carries them in its version resource.
#pragma once

namespace tavo {

inline constexpr char kFileDescription[] = "Captura leitura de memória fiscal para meio Disquete";
inline constexpr char kFileVersion[] = "2.0.0.0";
inline constexpr char kProductVersion[] = "2.0.0.0";
inline constexpr char kInternalName[] = "TAVO";
inline constexpr char kOriginalFilename[] = "TAVO.EXE";
// The tool's only usage text.
inline constexpr char kUsageComment[] =
    "Digite TAVO (número da porta) (redução inicial) (redução final) para executar este aplicativo a partir da "
    "linha de comando.";

}  // namespace tavo
