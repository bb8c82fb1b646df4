#include "sales/pedido/estoqueoperacao.h"
#include "core/bib/bib_textos.h"
#include "sales/pedido/estoquelancamento.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <algorithm>

namespace nvx::sales {

namespace {

QString partidoDoCabecalho()
{
    using core::DM;
    if (!DM || !DM->AuxCtr.active() || DM->AuxCtr.isEmpty())
        return {};
    return DM->AuxCtr[QStringLiteral("CLIFORN")].asString().trimmed();
}

} // namespace

DeltasEstoque MovimentoEstoque(const QString& op, const QString& opAnt, const QString& es, const QString& tipoCF,
                               const QString& cliforn)
{
    DeltasEstoque d;
    if (Bib::UmDe(op, {"I", "Q", "T", "S", "U", "V"})) {
        d.nada = true;
        return d;
    }
    // A return or cancellation at an event gives the units back to the sends they
    // came from: they are counted at the event again, never in the shop as well.
    if (Bib::UmDe(op, {"4", "0"}) && opAnt == QLatin1String("E")) {
        d.ev = 1;
        return d;
    }
    const bool entrada = es == QLatin1String("E");
    const bool saida = es == QLatin1String("S");
    // The operations that only move goods between the other columns, and the sales
    // and purchases that settle goods already counted out or in.
    const bool dispParado = Bib::UmDe(op, {"L", "N", "M", "P", "O", "R", "X"})
        || (op == QLatin1String("2") && Bib::UmDe(opAnt, {"1", "E"}))
        // An adjustment of what an event did not send back: those units left DISP
        // when they were sent.
        || (op == QLatin1String("H") && opAnt == QLatin1String("E"))
        || (op == QLatin1String("6") && Bib::UmDe(opAnt, {"5", "Q", "6"}));
    if (!dispParado)
        d.disp = entrada ? 1 : (saida ? -1 : 0);
    if (tipoCF == QLatin1String("FI") && cliforn == QLatin1String("DP"))
        d.dp = saida ? 1 : (entrada ? -1 : 0);
    d.exame = (op == QLatin1String("1") ? 1 : 0) - (opAnt == QLatin1String("1") || op == QLatin1String("N") ? 1 : 0);
    d.ev = (op == QLatin1String("E") ? 1 : 0) - (opAnt == QLatin1String("E") ? 1 : 0);
    d.consig = (op == QLatin1String("5") ? 1 : 0) - (Bib::UmDe(opAnt, {"5", "Q"}) ? 1 : 0);
    d.qtped = Bib::UmDe(op, {"P", "X"}) ? 1 : 0;
    d.reserva = (Bib::UmDe(op, {"O", "R"}) ? 1 : 0) - (op == QLatin1String("9") && opAnt == QLatin1String("X") ? 1 : 0)
        - (Bib::UmDe(opAnt, {"R", "I", "O"}) ? 1 : 0);
    return d;
}

void AtualizaEstoque(const QString& nbook, const QString& op, const QString& opAnt, const QString& di,
                     const QString& filial, int qtde)
{
    const core::ContextoOperacao& ctx = core::contexto();
    const DeltasEstoque d = MovimentoEstoque(op, opAnt, ctx.vES, ctx.vTipoCF, partidoDoCabecalho());
    if (d.nada)
        return;
    EstoqueLancamento estoque;
    estoque.movimenta(nbook, op, di, qtde, d);
    db::Connection& c = core::DM->connection();
    db::Transaction t(c);
    estoque.aplica(c, filial);
    t.commit();
}

} // namespace nvx::sales
