#pragma once
// Reading a key file that only its owner may read, checked and read through one open descriptor.
#include <QByteArray>
#include <QString>
#include <functional>

namespace nvx {

// Reads `arquivo`, at most `maximo` bytes, into `conteudo`. The file is opened once
// and everything is checked on that descriptor: a regular file, owned by the
// program's user or by root, with no access for group or others; its bytes are read
// from the same descriptor, and the name must still lead to that very file after the
// read (a file swapped meanwhile is refused). False with the reason in `erro`.
bool LeArquivoChave(const QString& arquivo, qsizetype maximo, QByteArray& conteudo, QString* erro = nullptr);

// For the tests: called with the file's name between the check and the read, where
// another program could swap the file. Cleared with an empty function.
void IntervaloLeituraChave(std::function<void(const QString&)> antesDaLeitura);

} // namespace nvx
