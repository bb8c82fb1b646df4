#pragma once
#include "core/sistema/norvanecfg.h"
#include <QString>
#include <functional>

namespace nvx::instalacao {

// Each command that writes into the program folder makes the folder when it is not
// there yet.

// Writes norvane.cfg in the program folder, coded as the program reads it.
bool gravaCfg(const QString& pasta, const core::NorvaneCfg& cfg, QString* erro);

// Lays out the program folder `pasta` (made when missing) from the built program
// `programa`: a link to the executable, and the support folders that the build
// copies beside it ("Schemas", "Report", "Boletos" with "Boletos/Report" and
// "Boletos/Logos") with their marker files. Files already there are kept.
bool preparaPasta(const QString& pasta, const QString& programa, QString* erro);

// Lays out the program folder (made when missing) and creates the embedded database
// nvdados.db in it with the whole schema. When one is already there it is kept: the
// folder is still completed, the answer is false with the message and `existente`
// is set.
bool criaBancoLocal(const QString& pasta, QString* erro, bool* existente = nullptr);

// Lays out the program folder, and the server folder of norvane.cfg when it is
// another one, and creates the server database that norvane.cfg names, with the
// whole schema, connecting with the folder's login setting. An existing database is
// kept as with criaBancoLocal. It also makes the SQL console's own login
// (configuraConsulta); `aviso` receives what the user should know of it (no
// installation key yet, functions whose right could not be taken).
bool criaBancoServidor(const QString& pasta, QString* erro, bool* existente = nullptr, QString* aviso = nullptr);

// On the server database of the folder: makes the SQL console's own login
// nvx_consulta, or sets it again with a new random password, sealed with the
// installation's key into Suporte/SenhaConsultaServidor of the folder's nvx.ini
// (core::CriaLoginConsulta). On the embedded database nothing is done (`aviso`
// says so).
bool configuraConsulta(const QString& pasta, QString* erro, QString* aviso = nullptr);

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
// The same for another support password: `chave` the setting (Suporte/SenhaZeraEvento,
// Suporte/SenhaZeraTudo), `senha` trimmed.
bool gravaSenhaSuporte(const QString& pasta, const QString& chave, const QString& senha, QString* erro);
// Marks the folder's database as an event computer's (BASE.EVENTO), or clears the mark:
// only a marked database may be reset for the next event.
bool marcaBaseEvento(const QString& pasta, bool evento, QString* erro);

} // namespace nvx::instalacao
