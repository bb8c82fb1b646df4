#pragma once
// Small file helpers of the tests: write bytes to a path (folders made), read a file back.
#include <QByteArray>
#include <QString>

namespace nvx::testing {

// Writes `dados` to `caminho`, creating its folder; false when it cannot.
bool gravaArquivo(const QString& caminho, const QByteArray& dados);
// The bytes of the file; "<ausente>" when it cannot be read.
QByteArray leArquivo(const QString& caminho);
// The bytes in hexadecimal, 16 a line, for reference files a reviewer can read.
QString hexEmLinhas(const QByteArray& bytes);

} // namespace nvx::testing
