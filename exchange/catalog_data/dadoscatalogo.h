#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

// The catalog data file NVB<n>.TXT that the head office writes for other
// installations: one table of fields per record, used by the writer and the reader
// alike, so that what one writes the other reads at the same positions.
namespace nvx::exchange::catalog_data {

// How a field is written.
enum class FormaCampo {
    Texto,  // padded with blanks on the right, cut to its width
    Livre,  // the text as it stands, not padded (the last field of some records)
    Dec3_2, // 007,50
    Dec4_2, // 0007,50
    Dec5_2, // 00007,50
    Int4,
    Int5,
    Int6,
    Data    // dd/mm/yy
};

// One field: the column it carries, its first position (1-based) and its width.
struct CampoCatalogo {
    const char* coluna;
    int posicao;
    int largura;
    FormaCampo forma;
};

// The record kinds.
enum class RegistroCatalogo {
    Cabecalho,          // "N"
    Fornecedor,         // "F", 646 characters and FJ
    FornecedorAnterior, // "F" of at most 400 characters, written by older versions
    TipoProduto,        // "T", 133 characters
    Produto             // "I", 322 characters, 462 with a description, 221 from older versions
};

// The fields of a record kind after its letter, in the order of the line.
const std::vector<CampoCatalogo>& CamposRegistro(RegistroCatalogo r);

// Where the discount of a product line starts: six zeros there, without the comma,
// stand for a product without a discount.
constexpr int kPosicaoDesconto = 189;

// The value written for a field: texts cut to the width, numbers in their form. False
// in `cabe` when a number does not fit its form (a list price of 100.000,00 in dec(5,2)).
QString FormataCampo(const CampoCatalogo& c, const QVariant& valor, bool* cabe = nullptr);

// The line of a record: its letter, then every field of the kind from `valores` (keys
// in upper case). False in `cabe` when a value does not fit its form.
QString MontaLinha(QChar letra, const std::vector<CampoCatalogo>& campos, const QVariantMap& valores,
                   bool* cabe = nullptr);

// The same line from values given in the order of `campos`, one a field (a writer that
// reads the columns in that order); only the first `quantos` fields when given.
QString MontaLinhaDeValores(QChar letra, const std::vector<CampoCatalogo>& campos, const QVariantList& valores,
                            bool* cabe = nullptr, int quantos = -1);

// The place of the field of `coluna` (in any case) among `campos`, -1 when absent.
int PosicaoCampo(const std::vector<CampoCatalogo>& campos, const char* coluna);

// The value of a field read from a line: the trimmed text; for a number the value
// (the digits with the comma where the form puts one); for a date the date. An empty
// `erro` when the field is sound, else what is wrong with it.
QVariant LeCampo(const CampoCatalogo& c, const QString& linha, QString* erro = nullptr);

// The lengths a line of the letter may have; empty for an unknown letter. The deletion
// and merge records ("E", "X", "J", "U") have no fixed length: any is accepted.
std::vector<int> TamanhosAceitos(QChar letra);
bool LetraDelecao(QChar letra);

// "NVB" + (nvbatual + 1) + ".TXT".
QString NomeArquivoDados(int nvbatual);

// The exchange folder INTSITE under the program folder, created when missing;
// empty when it could not be created (after CriaDiretorio's message).
QString PastaIntercambio();

} // namespace nvx::exchange::catalog_data
