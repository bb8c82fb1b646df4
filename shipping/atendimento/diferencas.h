#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

namespace nvx::db {
class Query;
}

// The differences between supplier orders and what was received (DIFPED), per
// received operation of a period.
namespace nvx::shipping::atendimento {

// The choice of "Operação:": "Todas", "Compra" ('6'), "Consignação" ('5'),
// "Acerto Consig" ('M').
enum class OperacaoDiferenca { Todas, Compra, Consignacao, AcertoConsig };

struct CriteriosDiferenca {
    QDate inicio, fim;
    QString fornecedor; // empty: every supplier
    OperacaoDiferenca operacao = OperacaoDiferenca::Todas;
};

// Sets and opens `q` on the differences of the criteria, every value bound, ordered
// by operation and title.
void AbreDiferencas(db::Query& q, const CriteriosDiferenca& criterios);

// The group header's operation word: '5' "Consignação", 'M' "Acerto Csg", '6'
// without payment form "Vale", '6' with one "Compra", blank otherwise.
QString PalavraOperacaoDiferenca(const QString& op, const QString& fpg);

// A price column: the value "###,##0.00" when above 0, else "-".
QString TextoPrecoDiferenca(double preco);
// A discount column: (1 - unit / list) x 100 "##0.0" when both are above 0, else "-".
QString TextoDescontoDiferenca(double prunit, double prlista);

} // namespace nvx::shipping::atendimento
