#include "sales/pedido/recalculaimpostos.h"
#include "core/sistema/tdm.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/impostositem.h"

namespace nvx::sales {

namespace {

using core::DM;

QString tabelaDeItens(const QString& tipo)
{
    if (tipo == QLatin1String("C"))
        return QStringLiteral("MOVCLI");
    if (tipo == QLatin1String("F"))
        return QStringLiteral("MOVFOR");
    return QStringLiteral("MOVFIL");
}

// Opens the data module's CF on the party of the header, as the CFOP rules read it.
void abreParte(const QString& codigo, const QString& tipo)
{
    DM->CF.close();
    DM->CF.setParam(QStringLiteral("codigo"), codigo);
    DM->CF.setParam(QStringLiteral("tipo"), tipo);
    DM->CF.open();
}

QString doCF(const char* coluna)
{
    return DM->CF.eof() ? QString() : DM->CF[QString::fromLatin1(coluna)].asString().trimmed();
}

} // namespace

bool RecalculaImpostosPedido(int nped, QString* mensagem)
{
    db::Query ctr(&DM->connection());
    ctr.setSql(QStringLiteral("select C.*, N.UF as UFNF from CTR C join NFISCAL N on N.NPED=C.NPED "
                              "where C.NPED=:nped"));
    ctr.setParam(QStringLiteral("nped"), nped);
    ctr.open();
    if (ctr.eof())
        return true;
    auto h = [&ctr](const char* c) { return ctr[QString::fromLatin1(c)].asString().trimmed(); };

    try {
        abreParte(h("CLIFORN"), h("TIPO"));
        ParametrosImpostoItem p;
        p.es = h("ES");
        p.op = h("OP");
        p.uf = h("UFNF");
        p.tpnf = h("TPNF");
        p.serie = h("SERIE");
        p.fj = doCF("FJ").isEmpty() ? QStringLiteral("F") : doCF("FJ");
        p.uso = QStringLiteral("Comercial");
        const QString ie = doCF("INSCR");
        p.contribuinte = p.fj == QLatin1String("J") && !ie.isEmpty() && ie.toUpper() != QLatin1String("ISENTO");
        p.simples = !DM->CF.eof() && DM->CF[QStringLiteral("SIMPLES")].asBoolean();

        const QString tabela = tabelaDeItens(h("TIPO"));
        db::Query itens(&DM->connection());
        itens.setSql(QStringLiteral("select * from %1 where NPED in (select NPED from CTR where NF=:nf "
                                    "and trim(SERIE)=:serie and TPNF=:tpnf and CLIFORN=:cliforn and ES=:es "
                                    "and FILIAL=:filial and OP<>'0') order by NREG")
                         .arg(tabela));
        itens.setUpdateTable(tabela);
        itens.setParam(QStringLiteral("nf"), ctr[QStringLiteral("NF")].value());
        for (const char* c : {"SERIE", "TPNF", "CLIFORN", "ES", "FILIAL"})
            itens.setParam(QString::fromLatin1(c).toLower(), h(c));
        itens.open();
        itens.recordCount(); // every row read before the first is written

        db::Transaction t(DM->connection());
        const LeituraCFOPPedido leitura;
        for (itens.first(); !itens.eof(); itens.next())
            if (CalculaImpostosItem(itens, QStringLiteral("VLVENDA"), p) == QLatin1String("ERRO"))
                throw db::DbError(db::DbError::Kind::Other,
                                  QStringLiteral("o item %1 não pôde ser calculado")
                                      .arg(itens[QStringLiteral("NREG")].asInteger()));
        t.commit();
        return true;
    } catch (const std::exception& e) {
        const db::DbError* erro = dynamic_cast<const db::DbError*>(&e);
        if (mensagem)
            *mensagem = QStringLiteral("Não foi possível recalcular os impostos do pedido %1: %2.")
                            .arg(nped)
                            .arg(erro ? erro->message() : QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace nvx::sales
