#pragma once
#include "core/sistema/norvanecfg.h"
#include <QString>
#include <functional>

namespace nvx::instalacao {

// Writes norvane.cfg in the program folder, coded as the program reads it.
bool gravaCfg(const QString& pasta, const core::NorvaneCfg& cfg, QString* erro);

// Creates the embedded database nvdados.db in the program folder with the whole
// schema; refuses when one is already there.
bool criaBancoLocal(const QString& pasta, QString* erro);

// Creates the server database that the folder's norvane.cfg names, with the whole
// schema, connecting with the folder's login setting; refuses when it exists.
bool criaBancoServidor(const QString& pasta, QString* erro);

// Creates the installation's secret key (the one that protects the stored
// passwords) where the folder's setting Segredo/ArquivoChave names it, by default
// nvx.key in the folder, readable by its owner only; refuses to replace one.
bool criaChave(const QString& pasta, QString* erro);

// Fills the folder's database (nvdados.db when there, else the server that
// norvane.cfg names, as the program chooses) with a generated demo catalog of
// `produtos` products and their stock rows, with the search indexes built; refused
// when the database already has products. `etapa` hears what is being done.
bool geraCatalogoDemo(const QString& pasta, int produtos, const std::function<void(const QString&)>& etapa,
                      QString* erro);
// Stores the support password of the SQL console as a salted hash in the setting
// Suporte/SenhaConsole of the folder's nvx.ini, keeping the file's other settings.
// The console compares what is typed lower-cased and trimmed, and so is `senha`.
bool gravaSenhaConsole(const QString& pasta, const QString& senha, QString* erro);

} // namespace nvx::instalacao
