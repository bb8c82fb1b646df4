#include "sales/pedido/gravapedido.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "sales/pedido/estoquepedidoenviado.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/retratopedido.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <stdexcept>

namespace nvx::sales {

namespace {

using core::DM;

QString tabelaPedidoValida(const QString& t)
{
    const QString m = t.toLower();
    if (m == QLatin1String("orc") || m == QLatin1String("reserva") || m == QLatin1String("pedfor")
        || m == QLatin1String("pedfil"))
        return m;
    throw std::invalid_argument("Tabela de itens do pedido inválida");
}

QString textoCampo(db::DataSet& ds, const char* c)
{
    return ds[QString::fromLatin1(c)].asString().trimmed();
}

QVariant valor(db::DataSet& ds, const char* c)
{
    return ds[QString::fromLatin1(c)].value();
}

// Raised when the stored row the step works on is not there.
db::DbError naoEncontrado(const QString& oque)
{
    return db::DbError(db::DbError::Kind::Other, oque + QStringLiteral(" não foi encontrado."));
}

// The header of order `nped`, created now: the party, who and when, the price lock.
void criaCabecalho(db::Connection& c, int nped, const QString& op, bool travaPreco)
{
    const core::Principal& p = core::principal();
    const QDateTime agora = core::agoraServidor();
    c.exec(QStringLiteral("insert into ctrped (nped, cliforn, dtped, op, usuario, hora, travapr, filial, priori)"
                          " values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {nped, textoCampo(DM->AuxCtr, "CLIFORN"), QDateTime(agora.date(), QTime(0, 0)), op, p.vUsuario,
            agora.time().toString(QStringLiteral("hh:mm")), travaPreco, p.vFilial,
            op == QLatin1String("O") ? QVariant(0) : QVariant()});
}

// The header's values of this save; the first save as sent also stamps who sent it,
// the carrier, freight and the payment of a down payment or special form.
void atualizaCabecalho(db::Connection& c, int nped, const QString& op, const QString& fpg, const QString& obs,
                       int parc, double sinal, bool enviado)
{
    const core::Principal& p = core::principal();
    db::DataSet& cab = DM->AuxCtr;
    const QDateTime agora = core::agoraServidor();
    const QString instituicao = !p.vInstituicao.isEmpty() ? p.vInstituicao : textoCampo(cab, "INSTITUICAO");
    // Writing the row takes its lock: a save of the same order elsewhere waits for this one.
    const int n = c.exec(QStringLiteral("update ctrped set vlped=?, obs=?, vendedor=?, dtatual=?, entrega=?, aluno=?,"
                                        " instituicao=?, atualizar='S' where nped=?"),
                         {valor(cab, "TOTALNF"), obs, valor(cab, "VENDEDOR"), agora, valor(cab, "ENTREGA"),
                          valor(cab, "ALUNO"), instituicao, nped});
    if (n == 0)
        throw naoEncontrado(QStringLiteral("O pedido ") + QString::number(nped));
    if (!enviado)
        return;
    const bool pagamento = sinal > 0 || fpg == QLatin1String("EX") || fpg == QLatin1String("EV")
        || fpg == QLatin1String("DO");
    QVariantList v{op == QLatin1String("O") ? QStringLiteral("P") : QStringLiteral("E"), agora, p.vUsuario,
                   valor(cab, "VLFRETE"), valor(cab, "TRANSP")};
    if (pagamento)
        v << fpg << parc;
    v << nped;
    c.exec(QStringLiteral("update ctrped set env=?, dtautoriza=?, usautoriza=?, vloutros=?, transp=?%1"
                          " where nped=? and dtautoriza is null")
               .arg(pagamento ? QStringLiteral(", fpg=?, parc=?") : QString()),
           v);
}

// The current item of the buffer written as a row of order `nped`: the stored row
// `nreg` while it still belongs to `dono` (this order, or 0 for a row of the to-order
// list), otherwise a new row. Answers the stored row's number.
qint64 gravaItem(db::Connection& c, const QString& tabela, int nped, qint64 nreg, int dono, bool orcamentoEnviado,
                 bool soTomar = false)
{
    db::DataSet& ped = DM->AuxPed;
    QVariantList v{nped,
                   textoCampo(ped, "NBOOK"),
                   ped[QStringLiteral("QTDE")].asInteger(),
                   valor(ped, "PRLISTA"),
                   valor(ped, "PRUNIT"),
                   valor(ped, "DESCONTO"),
                   textoCampo(ped, "DI"),
                   textoCampo(ped, "SHORTN"),
                   textoCampo(ped, "FILIAL"),
                   valor(ped, "VALOR"),
                   orcamentoEnviado};
    const QString baixa = orcamentoEnviado ? QStringLiteral(", baixa='R'") : QString();
    if (nreg > 0) {
        QVariantList u = v;
        u << nreg << dono;
        if (c.exec(QStringLiteral("update %1 set nped=?, nbook=?, qtde=?, prlista=?, prunit=?, desconto=?, di=?,"
                                  " shortn=?, filial=?, vlvenda=?, qtbaixa=0, env=?%2 where nreg=? and nped=?")
                       .arg(tabela, baixa),
                   u)
            == 1)
            return nreg;
        if (soTomar)
            return 0;
    }
    // A row another workstation removed from the order, or a to-order row another
    // order took over meanwhile: this order gets a row of its own.
    c.exec(QStringLiteral("insert into %1 (nped, nbook, qtde, prlista, prunit, desconto, di, shortn, filial, vlvenda,"
                          " qtbaixa, env%2) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?%3)")
               .arg(tabela, orcamentoEnviado ? QStringLiteral(", baixa") : QString(),
                    orcamentoEnviado ? QStringLiteral(", 'R'") : QString()),
           v);
    return c.lastInsertId(tabela, QStringLiteral("NREG")).toLongLong();
}

// The items of the buffer brought into the order, every row from the first with the
// removed ones; the buffer rows marked as stored. The stock of a sent order is moved
// last, one statement per product in code order.
void gravaItens(db::Connection& c, const QString& op, const QString& tabela, int nped, bool enviado)
{
    const QString parte = textoCampo(DM->AuxCtr, "CLIFORN");
    const bool pedidoFilial = op == QLatin1String("X");
    const bool orcamentoEnviado = enviado && op == QLatin1String("O");
    EstoquePedidoEnviado estoque(op, parte);
    QStringList jaPedidos;
    db::DataSet& ped = DM->AuxPed;
    ped.setFiltered(false);
    ped.first();
    while (!ped.eof()) {
        const int npedItem = ped[QStringLiteral("NPED")].asInteger();
        const qint64 nreg = ped[QStringLiteral("NREG")].asInteger();
        if (textoCampo(ped, "ST") == QLatin1String("E")) {
            // Only a row of this order: a buffer row copied from another order never
            // deletes or moves that order's row.
            if (npedItem > 0)
                c.exec(QStringLiteral("delete from %1 where nreg=? and nped=?").arg(tabela), {nreg, nped});
            const bool ultimo = ped.recNo() == ped.recordCount();
            ped.remove();
            if (ultimo)
                break;
            continue;
        }
        const bool novo = npedItem <= 0;
        qint64 gravado = 0;
        if (!novo)
            gravado = gravaItem(c, tabela, nped, nreg, nped, orcamentoEnviado);
        else if (nreg > 0 && !pedidoFilial && tabela == QLatin1String("pedfor")) {
            // A row of the to-order list becomes a row of this supplier order, while no
            // other order has taken it.
            gravado = gravaItem(c, tabela, nped, nreg, 0, orcamentoEnviado, true);
            if (gravado == 0)
                jaPedidos << textoCampo(ped, "NBOOK");
        } else if (nreg > 0 && !pedidoFilial)
            gravado = gravaItem(c, tabela, nped, nreg, 0, orcamentoEnviado);
        else
            gravado = gravaItem(c, tabela, nped, 0, 0, orcamentoEnviado);
        if (enviado)
            estoque.movimenta(textoCampo(ped, "NBOOK"), textoCampo(ped, "OPANT"), textoCampo(ped, "DI"),
                              ped[QStringLiteral("QTDE")].asInteger());
        // A branch order replaces the to-order row its item came from.
        if (pedidoFilial && novo && nreg > 0 && c.exec(QStringLiteral("delete from pedfor where nreg=? and nped=0"), {nreg}) == 0)
            jaPedidos << textoCampo(ped, "NBOOK");
        ped.edit();
        ped[QStringLiteral("ST")] = QStringLiteral("A");
        ped[QStringLiteral("NPED")] = nped;
        ped[QStringLiteral("NREG")] = gravado;
        ped.post();
        ped.next();
    }
    // A to-order row another workstation ordered while this order was being entered is
    // not ordered twice: nothing is kept and the user is told which products.
    if (!jaPedidos.isEmpty())
        throw std::runtime_error(
            QString(QStringLiteral("Os itens a seguir já foram pedidos ou excluídos em outra estação: ") + jaPedidos.join(QLatin1Char(' ')))
                .toStdString());
    estoque.aplica(c, core::principal().vFilial, parte);
}

} // namespace

bool GravaPedido(const QString& op, const QString& fpg, const QString& tabela, const QString& obs, int parc,
                 double sinal, bool enviado, bool travaPreco)
{
    const QString t = tabelaPedidoValida(tabela);
    core::Ampulheta ampulheta;
    core::ContextoOperacao& ctx = core::contexto();
    db::Connection& c = DM->connection();
    db::DataSet& ped = DM->AuxPed;
    RetratoPedido retrato;
    ped.disableControls();
    try {
        db::Transaction tr(c);
        int nped = ctx.vNPED;
        if (nped == 0) {
            try {
                nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTRPED"), QStringLiteral("NPED")));
            } catch (const std::exception&) {
                tr.rollback();
                ped.enableControls();
                return false;
            }
            criaCabecalho(c, nped, op, travaPreco);
        }
        atualizaCabecalho(c, nped, op, fpg, obs, parc, sinal, enviado);
        gravaItens(c, op, t, nped, enviado);
        if (op == QLatin1String("P"))
            c.exec(QStringLiteral("update pedfor set filorigem=? where nped=? and (filorigem is null or filorigem='')"),
                   {core::principal().vFilial, nped});
        else if ((op == QLatin1String("O") || op == QLatin1String("X"))
                 && (t == QLatin1String("orc") || t == QLatin1String("pedfil")))
            c.exec(QStringLiteral("update %1 set qtsep=0 where nped=?").arg(t), {nped});
        tr.commit();
        ctx.vNPED = nped;
    } catch (...) {
        retrato.restaura();
        ped.enableControls();
        throw;
    }
    ped.setFiltered(true);
    ped.first();
    ped.enableControls();
    return true;
}

void AjustaBaixaAnterior(const QString& op, qint64 nregAnt, int diferenca)
{
    if (op == QLatin1String("Q") || diferenca == 0 || nregAnt <= 0)
        return;
    // The settled quantity moves in the statement: never below 0, and the row takes
    // the operation's mark only while it is settled whole.
    DM->connection().exec(
        QStringLiteral("update movfor set"
                       " baixa=case when coalesce(qtbaixa,0)+?>0 and coalesce(qtbaixa,0)+?=qtde then ? else '' end,"
                       " qtbaixa=case when coalesce(qtbaixa,0)+?>0 then coalesce(qtbaixa,0)+? else 0 end"
                       " where nreg=?"),
        {diferenca, diferenca, op, diferenca, diferenca, nregAnt});
}

void AjustaEstoqueDevolucao(const QString& op, const QString& nbook, int diferenca)
{
    if (op == QLatin1String("Q") || diferenca == 0)
        return;
    db::Connection& c = DM->connection();
    const QString filial = core::principal().vFilial;
    c.exec(QStringLiteral("insert into estoque (nbook, filial, disp, reserva, qtped, exame, consig, dp, ev, qtsep)"
                          " values (?, ?, 0, 0, 0, 0, 0, 0, 0, 0) on conflict (nbook, filial) do nothing"),
           {nbook, filial});
    c.exec(QStringLiteral("update estoque set disp=coalesce(disp,0)-?, consig=coalesce(consig,0)-?, dtatu=?,"
                          " atualizar='S' where nbook=? and filial=?"),
           {diferenca, op == QLatin1String("7") ? diferenca : 0, core::agoraServidor(), nbook, filial});
}

namespace {

// The current item of the buffer as a new row of the stored return `nped`.
void insereItemDevolucao(db::Connection& c, int nped)
{
    db::DataSet& ped = DM->AuxPed;
    c.exec(QStringLiteral("insert into movfor (nped, nbook, di, tpprod, prcusto, nregant, opant, nf_ant, qtde, qtbaixa,"
                          " prlista, prunit, vlvenda, desconto, shortn, filial, vfrete, vseg, voutro)"
                          " values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {nped, textoCampo(ped, "NBOOK"), textoCampo(ped, "DI"), textoCampo(ped, "TPPROD"), valor(ped, "PRCUSTO"),
            valor(ped, "NREGANT"), valor(ped, "OPANT"), valor(ped, "NF_ANT"), ped[QStringLiteral("QTDE")].asInteger(),
            valor(ped, "PRLISTA"), valor(ped, "PRUNIT"), valor(ped, "VALOR"), valor(ped, "DESCONTO"),
            textoCampo(ped, "SHORTN"), core::principal().vFilial, valor(ped, "VFRETE"), valor(ped, "VSEG"),
            valor(ped, "VOUTRO")});
}

// The stored return `nped` rewritten from the buffers; `etapa` names the step under way.
void reescreveDevolucao(db::Connection& c, const QString& op, int nped, QString& etapa)
{
    db::DataSet& cab = DM->AuxCtr;
    etapa = QStringLiteral("CABEÇALHO DO PEDIDO");
    // The return may have been invoiced, cancelled or settled since it was opened:
    // its header is locked and read again before anything is rewritten.
    {
        const QString travaCtr = c.dialect().isPostgres() ? QStringLiteral(" for update") : QString();
        QSqlQuery& h = c.select(QStringLiteral("select nf, bx from ctr where nped=?") + travaCtr, {nped});
        const bool existe = h.next();
        const bool faturado = existe && h.value(0).toInt() > 0;
        const bool cancelado = existe && h.value(1).toString().trimmed() == QLatin1String("0");
        h.finish();
        if (faturado || cancelado)
            throw RecusaLancamento("Pedido já faturado ou cancelado");
        if (c.scalar(QStringLiteral("select count(*) from movfor where nped=? and qtbaixa > 0"), {nped}).toInt() > 0)
            throw RecusaLancamento("Pedido com itens baixados não pode ser alterado");
    }
    QVariantList v{valor(cab, "TOTALNF")};
    for (const char* col : {"TRANSP", "FRETECTA", "QTCOMPL", "ESPECIE", "PESO", "PLIQ", "RASTREAMENTO", "NPEDCLI", "OBS",
                            "OBSNF", "VLFRETE", "VLSEG", "VLACESS"})
        v << valor(cab, col);
    v << nped;
    if (c.exec(QStringLiteral("update ctr set vlped=?, transp=?, fretecta=?, qtcompl=?, especie=?, peso=?, pliq=?,"
                              " rastreamento=?, npedcli=?, obs=?, obsnf=?, vlfrete=?, vlseg=?, vlacess=?, atualizar='S'"
                              " where nped=?"),
               v)
        == 0)
        throw naoEncontrado(QStringLiteral("O pedido ") + QString::number(nped));

    etapa = QStringLiteral("ÍTENS DO PEDIDO");
    db::DataSet& ped = DM->AuxPed;
    ped.setFiltered(false);
    const QString trava = c.dialect().isPostgres() ? QStringLiteral(" for update") : QString();
    // The stored row of an item, prepared once for all of them.
    db::Query linha(&c);
    linha.setSql(QStringLiteral("select qtde, nregant from movfor where nreg=:nreg and nped=:nped") + trava);
    for (ped.first(); !ped.eof(); ped.next()) {
        const QString nbook = textoCampo(ped, "NBOOK");
        etapa = QStringLiteral("ITEM DO PEDIDO - ") + nbook;
        const bool removido = textoCampo(ped, "ST") == QLatin1String("E");
        const qint64 nreg = ped[QStringLiteral("NREG")].asInteger();
        const int qtde = ped[QStringLiteral("QTDE")].asInteger();
        int diferenca = 0;
        if (nreg < 1) {
            if (!removido) {
                AjustaBaixaAnterior(op, ped[QStringLiteral("NREGANT")].asInteger(), qtde);
                insereItemDevolucao(c, nped);
                diferenca = qtde;
            }
        } else {
            linha.close();
            linha.setParam(QStringLiteral("nreg"), nreg);
            linha.setParam(QStringLiteral("nped"), nped);
            linha.open();
            if (linha.isEmpty())
                throw naoEncontrado(QStringLiteral("O item ") + nbook);
            const int gravada = linha[QStringLiteral("QTDE")].asInteger();
            const qint64 nregAnt = linha[QStringLiteral("NREGANT")].asInteger();
            diferenca = removido ? -gravada : qtde - gravada;
            AjustaBaixaAnterior(op, nregAnt, diferenca);
            if (removido)
                c.exec(QStringLiteral("delete from movfor where nreg=?"), {nreg});
            else
                c.exec(QStringLiteral("update movfor set qtde=?, prlista=?, prunit=?, vlvenda=?, desconto=?, vfrete=?,"
                                      " vseg=?, voutro=? where nreg=?"),
                       {qtde, valor(ped, "PRLISTA"), valor(ped, "PRUNIT"), valor(ped, "VALOR"), valor(ped, "DESCONTO"),
                        valor(ped, "VFRETE"), valor(ped, "VSEG"), valor(ped, "VOUTRO"), nreg});
        }
        AjustaEstoqueDevolucao(op, nbook, diferenca);
    }
    etapa.clear();
}

} // namespace

bool GravaAlteracaoDevolucao(const QString& op)
{
    std::optional<FalhaLancamento> falha;
    db::DataSet& ped = DM->AuxPed;
    {
        core::Ampulheta ampulheta;
        db::Connection& c = DM->connection();
        QString etapa;
        ped.disableControls();
        try {
            db::Transaction t(c);
            reescreveDevolucao(c, op, core::contexto().vNPED, etapa);
            t.commit();
        } catch (const db::DbError& e) {
            falha = FalhaLancamento{etapa, e.message(), e.kind() == db::DbError::Kind::Locked};
        } catch (const RecusaLancamento& e) {
            falha = FalhaLancamento{etapa, QString::fromUtf8(e.what()), false, true};
        } catch (const std::exception& e) {
            falha = FalhaLancamento{etapa, QString::fromUtf8(e.what())};
        }
        ped.setFiltered(true);
        ped.first();
        ped.enableControls();
    }
    if (!falha)
        return true;
    if (falha->recusa)
        ui::showMessage(falha->causa);
    else
        ui::ui().message(QStringLiteral("Atenção"), MensagemFalhaLancamento(*falha), ui::Icon::Error);
    return false;
}

void AplicaComplementoPreco()
{
    db::Connection& c = DM->connection();
    db::Transaction t(c);
    db::DataSet& ped = DM->AuxPed;
    const QString trava = c.dialect().isPostgres() ? QStringLiteral(" for update") : QString();
    for (ped.first(); !ped.eof(); ped.next()) {
        const qint64 nregAnt = ped[QStringLiteral("NREGANT")].asInteger();
        if (nregAnt <= 0)
            continue;
        const int qtde = c.scalar(QStringLiteral("select qtde from movfor where nreg=?") + trava, {nregAnt}).toInt();
        // Nothing to share the amounts over (or no such row).
        if (qtde == 0)
            continue;
        const double lista = ped[QStringLiteral("PRLISTA")].asFloat() / qtde;
        const double unitario = ped[QStringLiteral("PRUNIT")].asFloat() / qtde;
        c.exec(QStringLiteral("update movfor set prlista=coalesce(prlista,0)+?, prunit=coalesce(prunit,0)+?,"
                              " vlvenda=coalesce(vlvenda,0)+? where nreg=?"),
               {lista, unitario, unitario, nregAnt});
        c.exec(QStringLiteral("update livros set list=(select prlista from movfor where nreg=?),"
                              " sellpr=(select prlista from movfor where nreg=?), cadlocal='S', dtatual=?"
                              " where nbook=?"),
               {nregAnt, nregAnt, QDate::currentDate(), textoCampo(ped, "NBOOK")});
    }
    ped.first();
    t.commit();
}

} // namespace nvx::sales
