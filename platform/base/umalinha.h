#pragma once
// A message of several lines written where only one line fits (a terminal, a log).
#include <QString>

namespace nvx {

// The text with each line break ("\r" stands for one in the program's messages, as
// do "\r\n" and "\n") made one blank, so that a sentence ended by a full stop keeps
// its space before the next: "...disponível.\rVerifique..." reads
// "...disponível. Verifique...". Blanks around a break are folded into that one.
QString umaLinha(const QString& texto);

} // namespace nvx
