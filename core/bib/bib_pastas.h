#pragma once
#include <QString>

// Shared routine unit Bib, theme "folders": creating and filling the support
// folders, and the workstation's name.
namespace Bib {

// True when the folder exists or could be created (one level: the parent must
// exist); otherwise shows "Não foi possível criar o diretório : " and the path and
// answers false.
bool CriaDiretorio(const QString& pasta);

// Copies every file of the source folder into the target folder, overwriting files
// of the same name. Sub-folders are not copied; failures are ignored.
void CopiaArquivos(const QString& origem, const QString& destino);

// The workstation's network name: its host name, at most 15 characters.
QString NomeComputador();

} // namespace Bib
