#pragma once
#include <QString>
#include <functional>

class QTextStream;

namespace nvx::fiscal_export {

struct EstadoExportacao;

// A layout's writer: writes its records into the stream and answers whether it
// ended well. A database error is raised and ends the run.
using EscritorLayout = std::function<bool(EstadoExportacao& estado, QTextStream& arquivo)>;

// The writers known to the program, by the layout's text; the writers' units
// register themselves here when the program starts.
void registraEscritor(const QString& layout, EscritorLayout escritor);
EscritorLayout escritorDe(const QString& layout);

// The outcome of a file run; `mensagem` is for the screen to show after the run
// (on success the writer's own word, EstadoExportacao::avisoFinal).
struct ResultadoArquivo {
    bool gravado = false;
    QString mensagem;
};

// A layout whose writer saves a set of files of its own (SUPERSOFT) rather than
// the one file named on the screen; it answers how its run ended.
using EscritorArquivos = std::function<ResultadoArquivo(EstadoExportacao& estado)>;
void registraEscritorArquivos(const QString& layout, EscritorArquivos escritor);

// Runs the writer of such a layout; a layout without one writes nothing and says so.
ResultadoArquivo CriaArquivosProprios(EstadoExportacao& estado);

// Writes the layout's file at `nomeArquivo` (trimmed). The writer writes into a
// temporary file beside it, which replaces the final name only when the writer
// ended well: a stopped or failed run leaves an earlier file of that name as it was.
// A layout without a writer writes nothing. A writer's exception undoes the file
// and passes on.
ResultadoArquivo CriaArqCtbl(EstadoExportacao& estado, const QString& nomeArquivo);

// The digits of a text, in order.
QString LimpaNFiscal(const QString& sTxt1);
// The text without ".", "-", "/", "(", ")", blanks and ",".
QString VALIDAR_DADOS(const QString& sTxt, const QString& sTipo = QStringLiteral("1"));
// A number as the writers' records carry it: formatted with the decimal comma and
// the given decimals, stripped by VALIDAR_DADOS and left-padded with "0" to the
// width (1234,56 gives "123456" before the padding). A longer result is not cut.
QString NumeroDigitos(double valor, int largura, int decimais);

} // namespace nvx::fiscal_export
