#pragma once
#include <QByteArray>
#include <QString>

// The coupon program's files as text: the bytes decoded once, by their
// byte-order mark, else by the encoding their XML declaration names, else as
// Windows-1252 (the coupon program is a Windows program).
namespace nvx::cfe {

// Files beyond this size are no coupon and are not read.
inline constexpr qint64 TamanhoMaximoArquivoCFe = 64LL * 1024 * 1024;

QString DecodificarCFe(const QByteArray& bytes);

// The decoded text of the file; a missing, unreadable or oversized file raises
// nfe::EArquivoError with its Portuguese message.
QString LerArquivoCFe(const QString& caminho);

} // namespace nvx::cfe
