// Rule 53 of "&Executa": the reading capture to a file. The capture comes
// with its own change; until then "&Executa" with TAVO selected does nothing.
#include "bench/form_ecf.h"

namespace bench {

void FormECF::RunCaptureRule() {}

}  // namespace bench
