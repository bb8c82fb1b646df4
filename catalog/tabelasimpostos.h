#pragma once
// The product types' tax side without a screen: new type codes, the NCM's tax burden,
// the markup over a whole type, the export stamp of its stock and the IBPT/CEST tables.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::catalog {

// The next type code: above the highest code beginning with "0", moving on to the
// codes beginning with "1", "2", ... while the highest one found ends in "99"; three
// digits, "001" when no code begins with "0".
QString NovoTpProd();

// What the IBPT table says of one NCM for a type of that origin: its name, CEST and
// the federal (imported or national, by `origem`), state and municipal burdens.
struct AliquotasNcm {
    QString descricao, cest;
    double federal = 0, estadual = 0, municipal = 0;
};
// False unless the table holds exactly one row of the NCM.
bool LeAliquotasNcm(const QString& ncm, int origem, AliquotasNcm& out);

// Every type with an NCM takes the burdens of its NCM (types whose NCM is missing
// or repeated in the table stay as they are); the name only when the type has none.
// One transaction; answers how many types changed.
int AtualizaAliquotasTipos(const std::function<void(int feitos, int total)>& progresso = {});

// The sale price of every product of the type becomes its list price plus the
// markup, rounded by the database to `arred` decimals, and the product is marked for
// export. One statement; answers the number of products.
int AplicaMarkup(const QString& tipo, double margem, int arred);

// When the coupon file table R04 has rows, the stock rows of the branch with
// something available, of the products of a type other than the book type "L", are
// marked for the stock export (one statement). Answers the rows marked.
int MarcaEstoqueTipo(const QString& tipo, const QString& filial);

// The lines of a table file: Windows-1252 text, one record per line, empty lines
// skipped. Throws std::runtime_error when the file cannot be read.
QStringList LinhasTabela(const QString& caminho);

// "NCM.TXT" (NCM 1-10, CEST 11-19, description 20-119): every NCM's row of IBPT
// gets its CEST and description (a new row when missing) and VER_IMPOSTOS.DTCEST the
// table's date. One transaction: a bad line (no NCM) throws std::runtime_error with
// "Linha n inválida no arquivo NCM.TXT" and nothing of the file stays.
void AplicaTabelaNcm(const QString& caminho, const QDate& data,
                     const std::function<void(int feitos, int total)>& progresso = {});

// The state's IBPT file (NCM 1-10 and the national federal, imported federal, state
// and municipal burdens in 11-15, 16-20, 21-25, 26-30, decimal point): the four
// burdens of every NCM and VER_IMPOSTOS.DTIBPT and VER_IBPT. One transaction; a line
// whose rates are not numbers throws as above, nothing of the file kept.
void AplicaTabelaIbpt(const QString& caminho, const QDate& data, const QString& versao,
                      const std::function<void(int feitos, int total)>& progresso = {});

} // namespace nvx::catalog
