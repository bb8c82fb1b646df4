#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace nvx::db {
class Connection;
}

namespace nvx::stock {

// The branch's stock-take as EMPRESA keeps it: when it started, the sheet that
// receives counts, and its kind (0 general, 1 one section, 2 one publisher) with
// the section or publisher code.
struct EstadoBalanco {
    QDateTime inicio;
    int folha = 1;
    int tipo = 0;
    QString grupo;
};

EstadoBalanco LeEstadoBalanco(db::Connection& conn, const QString& filial);

// The products of the stock-take's kind as a condition on LIVROS l, its code bound
// as :grupo in `params`; "1 = 1" for a general stock-take.
QString CondicaoTipoBalanco(const EstadoBalanco& estado, QVariantMap& params);

// The hub's figures: DISP and DP summed over every stock row of the branch within
// the kind, and the current sheet's shop and deposit counts of the branch.
struct FigurasBalanco {
    qint64 estoqueLoja = 0, estoqueDeposito = 0, contagemLoja = 0, contagemDeposito = 0;
};
FigurasBalanco CalculaFigurasBalanco(db::Connection& conn, const QString& filial, const EstadoBalanco& estado);

// The setup's actions, in the order of its choices.
enum class AcaoBalanco { IncluiContagem1, IncluiContagem2, ZeraContagem1, ZeraContagem2, NovoBalanco };

// Applies one setup action to the branch's EMPRESA row and its CTG rows in one
// transaction: the sheet switched, a sheet cleared (and made current), or every count
// deleted and a new stock-take of `tipo`/`grupo` started on the server's date.
void AplicaSetupBalanco(db::Connection& conn, const QString& filial, AcaoBalanco acao, int tipo = 0,
                        const QString& grupo = QString());

} // namespace nvx::stock
