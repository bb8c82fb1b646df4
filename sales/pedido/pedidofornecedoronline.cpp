#include "sales/pedido/pedidofornecedoronline.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::sales {

namespace {

// CTRPED.NARQ of an order a workstation is sending: no supplier number yet, and no
// other workstation may start sending it.
constexpr int kNarqEmEnvio = -1;

} // namespace

bool ReservaEnvioFF(db::Connection& c, int nped)
{
    db::Transaction t(c);
    const int n = c.exec(QStringLiteral("UPDATE CTRPED SET NARQ = ? WHERE NPED = ? AND COALESCE(NARQ, 0) = 0"), {kNarqEmEnvio, nped});
    t.commit();
    return n == 1;
}

void DevolveEnvioFF(db::Connection& c, int nped)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("UPDATE CTRPED SET NARQ = 0 WHERE NPED = ? AND NARQ = ?"), {nped, kNarqEmEnvio});
    t.commit();
}

void GravaChecagemFF(db::Connection& c, int nped, const QList<ItemChecadoFF>& itens, bool excluiCabecalho)
{
    db::Transaction t(c);
    for (const ItemChecadoFF& i : itens) {
        if (i.volta)
            c.exec(QStringLiteral("UPDATE PEDFOR SET NPED = 0 WHERE NREG = ? AND NPED = ?"), {i.nreg, nped});
        else if (i.envia)
            c.exec(QStringLiteral("UPDATE PEDFOR SET PRODFF = ?, PRLISTA = ?, PRUNIT = ?, DESCONTO = ?, VLVENDA = ? "
                                  "WHERE NREG = ? AND NPED = ?"),
                   {i.prodff, i.prlista.toDouble(), i.prunit.toDouble(), i.desconto, i.vlvenda.toDouble(), i.nreg, nped});
    }
    if (excluiCabecalho)
        c.exec(QStringLiteral("DELETE FROM CTRPED WHERE NPED = ?"), {nped});
    t.commit();
}

bool MarcaPedidoEnviadoFF(db::Connection& c, int nped, qint64 numero)
{
    db::Transaction t(c);
    const int n = c.exec(QStringLiteral("UPDATE CTRPED SET ENV = 'E', NARQ = ? WHERE NPED = ? AND COALESCE(NARQ, 0) <= 0"),
                         {numero, nped});
    t.commit();
    return n == 1;
}

QString MensagemMarcaFalhouFF(const QString& fornecedor, qint64 numero, const QString& erro)
{
    return u8("O pedido foi incluído na ") + fornecedor + u8(" com o número ") + QString::number(numero)
           + u8(", mas não foi possível marcá-lo como enviado: ") + erro
           + u8("\rAnote o número e marque o pedido antes de enviá-lo de novo.");
}

} // namespace nvx::sales
