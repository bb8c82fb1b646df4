// Opening an operation of the consult: every order its invoice covers gathered into
// the item buffer, the totals and the notes, and shown in the viewer.
#include "invoicing/consulta/tfrmcnf.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/consulta/tfrmvisped.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <map>

namespace nvx::invoicing {

namespace {

using core::DM;

QString texto(const db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return f ? f->asString().trimmed() : QString();
}
double numero(const db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return f ? f->asFloat() : 0.0;
}
bool nulo(const db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return !f || f->isNull();
}

bool venda(const QString& op)
{
    return op.size() == 1 && QStringLiteral("2ILN").contains(op);
}

// "###,###0.00" and "###,##0.00" print the same.
QString valor(double v)
{
    return formatMoney(v);
}

QString data(const db::DataSet& ds, const char* campo)
{
    return formatShortDate(ds[QString::fromLatin1(campo)].asDate());
}

// One payment line of a financial row, in its three forms.
QString linhaPagamento(const db::DataSet& fin)
{
    const QString fpg = texto(fin, "FPG");
    const QString fim = data(fin, "DTPGTO") + QStringLiteral("  ") + valor(numero(fin, "VLPGTO"));
    if (!texto(fin, "NROBANCO").isEmpty())
        return fpg + QStringLiteral("  ") + texto(fin, "NROBANCO") + QStringLiteral("  ") + texto(fin, "BANCO")
            + QStringLiteral("  ") + fim;
    if (texto(fin, "NDOCTO").isEmpty())
        return fpg + QStringLiteral("  ") + fim;
    return fpg + QStringLiteral("  ") + texto(fin, "NDOCTO") + QStringLiteral("  ") + texto(fin, "COMPL")
        + QStringLiteral("  ") + fim;
}

// ":p0,:p1,..." naming the values of a list in a statement's text.
QString nomesLista(const char* prefixo, int quantos)
{
    QString nomes;
    for (int k = 0; k < quantos; ++k)
        nomes += (k ? QStringLiteral(",:") : QStringLiteral(":")) + QString::fromLatin1(prefixo) + QString::number(k);
    return nomes;
}
void defineLista(db::Query& q, const char* prefixo, const QVariantList& valores)
{
    for (int k = 0; k < valores.size(); ++k)
        q.setParam(QString::fromLatin1(prefixo) + QString::number(k), valores.at(k));
}

// The receivables of an invoice's orders read at once, each order given the rows
// Bib::AbreMovFin opens for it alone: its own and, when its items came from a quote,
// the quote's. An order of the web shop or one imported from an event (its user
// NVSINC...) finds its rows by other numbers, and is looked up alone.
class RecebiveisDaNota {
public:
    RecebiveisDaNota(db::Connection& c, db::Query& ctr, bool todos) : fin_(&c)
    {
        QVariantList pedidos;
        for (ctr.first(); !ctr.eof(); ctr.next())
            if ((todos || texto(ctr, "OP") == QLatin1String("I")) && !sozinho(ctr))
                pedidos << ctr[QStringLiteral("NPED")].asInteger();
        if (pedidos.isEmpty())
            return;
        leOrigens(c, pedidos);
        QVariantList orcamentos;
        for (const auto& [pedido, orcamento] : origem_)
            if (orcamento != 0)
                orcamentos << orcamento;
        QString sql = QStringLiteral("select * from movfin where baixa<>'E' and filial=:f and (nped in (")
            + nomesLista("p", int(pedidos.size())) + QLatin1Char(')');
        if (!orcamentos.isEmpty())
            sql += QStringLiteral(" or norc in (") + nomesLista("o", int(orcamentos.size())) + QLatin1Char(')');
        fin_.setSql(sql + QStringLiteral(") order by nreg"));
        fin_.setParam(QStringLiteral("f"), core::principal().vFilial);
        defineLista(fin_, "p", pedidos);
        defineLista(fin_, "o", orcamentos);
        fin_.open();
    }

    // Each receivable row of the current order of `ctr`, in turn.
    template <class Linha>
    void doPedido(db::Query& ctr, Linha&& linha)
    {
        const int pedido = ctr[QStringLiteral("NPED")].asInteger();
        if (sozinho(ctr)) {
            Bib::AbreMovFin(QString::number(pedido),
                            ctr[QStringLiteral("NSITE")].asInteger() > 0 ? texto(ctr, "NSITE") : QString());
            for (DM->Fin.first(); !DM->Fin.eof(); DM->Fin.next())
                linha(DM->Fin);
            return;
        }
        if (!fin_.active())
            return;
        const auto o = origem_.find(pedido);
        const int orcamento = o == origem_.end() ? 0 : o->second;
        for (fin_.first(); !fin_.eof(); fin_.next())
            if (fin_[QStringLiteral("NPED")].asInteger() == pedido
                || (orcamento != 0 && fin_[QStringLiteral("NORC")].asInteger() == orcamento))
                linha(fin_);
    }

private:
    static bool sozinho(const db::DataSet& ctr)
    {
        return ctr[QStringLiteral("NSITE")].asInteger() > 0
            || ctr[QStringLiteral("USUARIO")].asString().startsWith(QLatin1String("NVSINC"));
    }

    // The quote each order came from (its first item taken from one), numbered as
    // the receivables record it: the document of the quote's header when it has one.
    void leOrigens(db::Connection& c, const QVariantList& pedidos)
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select m.nped, o.nped as orcamento, p.ndocto from (select nped, min(nregant) as nreg"
                                " from movcli where nped in (")
                 + nomesLista("p", int(pedidos.size()))
                 + QStringLiteral(") and opant='O' and nregant>0 group by nped) m inner join orc o on (o.nreg=m.nreg)"
                                  " left join ctrped p on (p.nped=o.nped)"));
        defineLista(q, "p", pedidos);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const QString ndocto = texto(q, "NDOCTO");
            int documento = 0;
            const int orcamento = ndocto.isEmpty()                               ? q[QStringLiteral("ORCAMENTO")].asInteger()
                : Bib::TentaConverteInteiro(ndocto, &documento) ? documento
                                                                                 : 0;
            origem_.emplace(q[QStringLiteral("NPED")].asInteger(), orcamento);
        }
    }

    db::Query fin_;
    std::map<int, int> origem_;
};

} // namespace

void TFrmCNF::abreOperacao(bool imprimir)
{
    core::Ampulheta ampulheta;
    db::Connection& c = DM->connection();
    const core::Principal& p = core::principal();
    const int nped = AxCtr[QStringLiteral("NPED")].asInteger();

    // 1. The header with its party.
    Ctr.close();
    Ctr.setSql(QStringLiteral("select ctr.*, cl.codigo, cl.nome, cl.cgc, cl.cidade, cl.estado, cl.email, cl.emailnfe"
                              " from ctr left join cliforn cl on (ctr.cliforn=cl.codigo and cl.tipo=:tipo)"
                              " where ctr.nped=:nped"));
    Ctr.setParam(QStringLiteral("tipo"), vTipo);
    Ctr.setParam(QStringLiteral("nped"), nped);
    Ctr.open();
    if (Ctr.isEmpty())
        return;
    DM->AuxPed.createDataSet();
    int quantidade = 0;
    vLiq = vBruto = vBaseICMS = vICMS = vBaseICMSST = vICMSST = vIPI = vOutros = vFrete = 0;

    // 2. The party row the viewer reads.
    static const char* const tiposCF[] = {"CL", "FF", "FI"};
    core::contexto().vTipoCF = QString::fromLatin1(tiposCF[Tipo()]);
    Bib::AbreCliforn(vTipo, texto(Ctr, "CLIFORN"));

    const QString bx = texto(Ctr, "BX");
    const bool cancelada = bx == QLatin1String("0");
    const int nf = Ctr[QStringLiteral("NF")].asInteger();
    const QString serie = texto(Ctr, "SERIE");
    const QString tpnf = texto(Ctr, "TPNF");

    // 3. The orders of the invoice.
    // An order without an invoice (or whose invoice rows do not match it) is the
    // only order of its document.
    db::Query axNF(&c);
    auto soOPedido = [&] {
        axNF.close();
        axNF.setSql(QStringLiteral("select * from ctr where nped=:nped"));
        axNF.setParam(QStringLiteral("nped"), nped);
        axNF.open();
    };
    if (nf <= 0) {
        soOPedido();
    } else {
        QString sql = QStringLiteral("select * from ctr where cliforn=:cf and nf=:nf and tpnf=:tpnf and filial=:filial"
                                     " and es=:es");
        if (!serie.isEmpty())
            sql += QStringLiteral(" and serie=:serie");
        sql += nulo(Ctr, "BX") ? QStringLiteral(" and bx is null") : QStringLiteral(" and bx=:bx");
        axNF.setSql(sql + QStringLiteral(" order by nped"));
        axNF.setParam(QStringLiteral("cf"), texto(Ctr, "CLIFORN"));
        axNF.setParam(QStringLiteral("nf"), nf);
        axNF.setParam(QStringLiteral("tpnf"), tpnf);
        axNF.setParam(QStringLiteral("filial"), p.vFilial);
        axNF.setParam(QStringLiteral("es"), texto(Ctr, "ES"));
        if (!serie.isEmpty())
            axNF.setParam(QStringLiteral("serie"), serie);
        if (!nulo(Ctr, "BX"))
            axNF.setParam(QStringLiteral("bx"), Ctr[QStringLiteral("BX")].asString());
        axNF.open();
        if (axNF.isEmpty())
            soOPedido();
    }
    axNF.first();
    const QString primeiraOp = texto(axNF, "OP");
    const bool vendaPrimeira = venda(primeiraOp);

    // 4. The first line: salesperson, operator, carrier, web-shop order, tracking.
    QStringList memo;
    {
        const QString vendedor = texto(Ctr, "VENDEDOR");
        const QString usuario = texto(Ctr, "USUARIO");
        QString l;
        if (!vendedor.isEmpty())
            l += QStringLiteral("Vendedor: ") + vendedor + QStringLiteral("  ");
        if (!vendaPrimeira)
            l += QStringLiteral("Operador: ") + usuario + QStringLiteral("  ");
        else if (usuario != vendedor)
            l += QStringLiteral(" Operador: ") + usuario + QStringLiteral("  ");
        if (!texto(Ctr, "TRANSP").isEmpty())
            l += QStringLiteral("Transp: ")
                + c.scalar(QStringLiteral("select nome from transp where codigo=?"), {texto(Ctr, "TRANSP")})
                      .toString()
                      .trimmed();
        if (!nulo(Ctr, "NSITE"))
            l += QStringLiteral("   #Site: ") + texto(Ctr, "NSITE");
        if (!texto(Ctr, "RASTREAMENTO").isEmpty())
            l += QStringLiteral("   Rastreamento: ") + texto(Ctr, "RASTREAMENTO");
        if (!texto(Ctr, "NPEDCLI").isEmpty())
            l += QStringLiteral("   #Ped Cliente: ") + texto(Ctr, "NPEDCLI");
        if (cancelada)
            l += u8("   OPERAÇÃO CANCELADA");
        memo << l;
    }
    Bib::DescricaoOP(texto(Ctr, "OP"));

    // 5. The fiscal document of the invoice.
    QString chave, natop;
    QDate emissao;
    int statusNF = 0;
    if (nf > 0) {
        QSqlQuery& q = c.select(QStringLiteral("select natop, xml, nossanf, statusnf, dtemissao from nfiscal where nf=?"
                                               " and tpnf=? and serie=? and es=? and filial=? and cliforn=?"),
                                {nf, tpnf, serie, cancelada ? QStringLiteral("C") : texto(Ctr, "ES"), p.vFilial,
                                 texto(Ctr, "CLIFORN")});
        if (q.next()) {
            natop = q.value(0).toString().trimmed();
            const QString xml = q.value(1).toString().trimmed();
            statusNF = int(db::Field::toInt(q.value(3)));
            emissao = q.value(4).toDate();
            if (!xml.isEmpty() && q.value(2).toBool())
                chave = (tpnf == QLatin1String("NE")   ? QStringLiteral("Chave NFe: ")
                         : tpnf == QLatin1String("NC") ? QStringLiteral("Chave NFCe: ")
                                                       : QStringLiteral("Chave CFe: "))
                    + xml.left(44);
        }
        q.finish();
    }

    // The orders of the invoice, bound one by one in the statements that read them all.
    QVariantList pedidos, vendas;
    for (axNF.first(); !axNF.eof(); axNF.next()) {
        pedidos << axNF[QStringLiteral("NPED")].asInteger();
        if (venda(texto(axNF, "OP")))
            vendas << pedidos.back();
    }

    // 6. The quotes the sales came from, order by order.
    QStringList orcamentos;
    if (!vendas.isEmpty()) {
        try {
            db::Query q(&c);
            q.setSql(QStringLiteral("select distinct m.nped, o.nped as orcamento from orc o inner join movcli m on"
                                    " (m.nregant=o.nreg) where m.nped in (")
                     + nomesLista("p", int(vendas.size())) + QStringLiteral(") order by m.nped, o.nped"));
            defineLista(q, "p", vendas);
            q.open();
            for (q.first(); !q.eof(); q.next())
                orcamentos << q[QStringLiteral("ORCAMENTO")].asString();
        } catch (const std::exception&) {
            // The quotes are a reference only: the operation opens without them.
        }
    }
    const QString orc = orcamentos.isEmpty() ? QString() : u8("Orçamento: ") + orcamentos.join(QLatin1Char(','));
    if (!chave.isEmpty() && !orc.isEmpty())
        memo << chave + QStringLiteral("   ") + orc;
    else if (!chave.isEmpty() || !orc.isEmpty())
        memo << chave + orc;

    // 7-8. Each order: its payment lines and the notes.
    const bool recebiveis = primeiraOp.size() == 1 && QStringLiteral("2LN").contains(primeiraOp);
    RecebiveisDaNota recebidos(c, axNF, recebiveis);
    int pagamentos = vendaPrimeira ? 0 : -1;
    const QString obs = texto(Ctr, "OBS");
    for (axNF.first(); !axNF.eof(); axNF.next()) {
        const int pedido = axNF[QStringLiteral("NPED")].asInteger();
        const QString op = texto(axNF, "OP");
        if (recebiveis || op == QLatin1String("I")) {
            bool algum = false;
            recebidos.doPedido(axNF, [&](const db::DataSet& fin) {
                QString l = linhaPagamento(fin);
                if (!texto(fin, "NORC").isEmpty() && texto(fin, "NORC") != QLatin1String("0"))
                    l += u8(" Orçamento: ") + texto(fin, "NORC");
                if (texto(fin, "NOMINAL") == QLatin1String("UNICA"))
                    l += u8(" - Parcela única com desconto");
                memo << l;
                ++pagamentos;
                algum = true;
            });
            if (!algum
                && QStringList{QStringLiteral("RR"), QStringLiteral("BR"), QStringLiteral("DC")}.contains(
                    texto(axNF, "FPG"))) {
                QSqlQuery& q = c.select(QStringLiteral("select tipo, dtvencto, valor, recibo from recibos where ndocto=?"
                                                       " and cliente=? and dc='D' order by recibo"),
                                        {QString::number(pedido), texto(axNF, "CLIFORN")});
                while (q.next()) {
                    memo << q.value(0).toString().trimmed() + QStringLiteral("  ") + formatShortDate(q.value(1).toDate())
                            + QStringLiteral("  ") + valor(q.value(2).toDouble())
                            + QStringLiteral(" - Baixa em carteira Recibo ") + q.value(3).toString().trimmed();
                    ++pagamentos;
                }
                q.finish();
            }
        } else if (primeiraOp == QLatin1String("6") || op == QLatin1String("M")) {
            db::Query fin(&c);
            fin.setSql(QStringLiteral("select * from movfin where nped=:nped and baixa<>'E' order by nreg"));
            fin.setParam(QStringLiteral("nped"), pedido);
            fin.open();
            for (fin.first(); !fin.eof(); fin.next())
                memo << linhaPagamento(fin);
        }
        if (!obs.isEmpty() && primeiraOp != QLatin1String("0"))
            memo << obs;
        vOutros += numero(axNF, "VLACESS") + numero(axNF, "VLSEG");
        vFrete += numero(axNF, "VLFRETE");
    }

    // 9. The items of every order with their products, in one statement.
    db::Query mov(&c);
    mov.setSql(QStringLiteral("select mov.*, l.title as l_title, l.author as l_author, l.edition as l_edition,"
                              " l.ano as l_ano, l.isbn1 as l_isbn1 from ")
               + vNomeArq + QStringLiteral(" mov left join livros l on (l.nbook=mov.nbook) where mov.nped in (")
               + nomesLista("p", int(pedidos.size())) + QStringLiteral(") order by mov.nped, mov.nreg"));
    defineLista(mov, "p", pedidos);
    mov.open();
    db::MemDataSet& aux = DM->AuxPed;
    for (mov.first(); !mov.eof(); mov.next()) {
        aux.append();
        for (const char* campo : {"NPED", "NREG", "NBOOK", "QTDE", "PRLISTA", "PRCUSTO", "PRUNIT", "DI", "TPPROD",
                                  "SHORTN", "NCM", "CST", "CFOP", "UN", "NREGANT", "OPANT", "FILIAL"})
            if (const db::Field* f = mov.findField(QString::fromLatin1(campo)); f && !f->isNull())
                aux[QString::fromLatin1(campo)] = f->value();
        const double lista = numero(mov, "PRLISTA");
        aux[QStringLiteral("DESCONTO")] = !nulo(mov, "DESCONTO") ? numero(mov, "DESCONTO")
            : lista != 0                                      ? (lista - numero(mov, "PRUNIT")) / lista * 100
                                                              : 0.0;
        aux[QStringLiteral("VALOR")] = numero(mov, "VLVENDA");
        aux[QStringLiteral("ST")] = QStringLiteral("A");
        const int nfAnt = mov.findField(QStringLiteral("NF_ANT")) ? mov[QStringLiteral("NF_ANT")].asInteger() : 0;
        aux[QStringLiteral("TITULO")] = Bib::ComplementaDescricao(
            Bib::MontaDescricao(texto(mov, "L_AUTHOR"), texto(mov, "L_TITLE"), texto(mov, "L_EDITION"),
                                texto(mov, "L_ANO")),
            vNomeArq, texto(mov, "OPANT"), nfAnt > 0 ? QString::number(nfAnt) : QString(),
            mov[QStringLiteral("NREGANT")].asInteger());
        aux[QStringLiteral("ISBN")] = texto(mov, "L_ISBN1");
        if (nfAnt > 0)
            aux[QStringLiteral("NF_ANT")] = nfAnt;
        for (const char* campo : {"BASEICMS", "ALIQICMS", "VICMS", "BASEIPI", "ALIQIPI", "VIPI", "ALIQICMSST",
                                  "BASEICMSST", "VST"})
            if (!nulo(mov, campo))
                aux[QString::fromLatin1(campo)] = numero(mov, campo);
        aux.post();
        const int qtde = mov[QStringLiteral("QTDE")].asInteger();
        quantidade += qtde;
        vLiq += numero(mov, "VLVENDA");
        vBruto += qtde * lista;
        vBaseICMS += numero(mov, "BASEICMS");
        vICMS += numero(mov, "VICMS");
        vBaseICMSST += numero(mov, "BASEICMSST");
        vICMSST += numero(mov, "VST");
        vIPI += numero(mov, "VIPI");
    }
    if (pagamentos == 0)
        memo << u8("ATENÇÃO: NÃO EXISTE MOVIMENTO FINANCEIRO DESTE PEDIDO!");

    // 10. The invoice's notes, the student and the delivery place of the first order.
    axNF.first();
    const QString obsNF = texto(axNF, "OBSNF");
    if (obsNF.size() > 5)
        memo << u8("Observações da Nota Fiscal:") << obsNF;
    QString aluno, entrega;
    const QString parte = texto(axNF, "CLIFORN");
    if (axNF[QStringLiteral("ALUNO")].asInteger() > 0 && Bib::AchaAluno(parte, axNF[QStringLiteral("ALUNO")].asInteger())
        && DM->Alunos.recordCount() == 1) {
        aluno = texto(DM->Alunos, "NOME") + QStringLiteral(" / ") + Bib::BuscaNomeCliente(texto(DM->Alunos, "ESCOLA"))
            + QStringLiteral(" / ") + texto(DM->Alunos, "SERIE");
        memo << QStringLiteral("ALUNO: ") + aluno;
    }
    if (texto(axNF, "TIPO") == QLatin1String("C") && parte != QLatin1String("000001")
        && axNF[QStringLiteral("ENTREGA")].asInteger() > 0 && Bib::AchaEntrega(axNF[QStringLiteral("ENTREGA")].asInteger())) {
        const db::DataSet& e = DM->Entrega;
        entrega = texto(e, "ENDE") + QLatin1Char(' ') + texto(e, "NUME") + QLatin1Char(' ') + texto(e, "COMPLE")
            + QLatin1Char(' ') + texto(e, "BAIRROE");
        memo << QStringLiteral(" ") << QStringLiteral("LOCAL DE ENTREGA:") << entrega
             << texto(e, "CEPE") + QLatin1Char(' ') + texto(e, "CIDE") + QStringLiteral("  ") + texto(e, "UFE");
    }

    // 11. The item order and the web-shop flag.
    if (c.scalar(QStringLiteral("select ordemped from empresa where filial=?"), {p.vFilial}).toString().trimmed()
        != QLatin1String("E"))
        aux.setIndexFieldNames(QStringLiteral("TITULO"));
    core::contexto().VendaOnLine = Ctr[QStringLiteral("NSITE")].asInteger() > 0;

    // 12. The viewer.
    {
        TFrmVisPed v(this);
        const QString op = texto(Ctr, "OP");
        if (op == QLatin1String("2") || op == QLatin1String("O") || op == QLatin1String("R")) {
            v.TitEntrega->setText(QStringLiteral("Aluno:"));
            if (!aluno.isEmpty())
                v.LblEntrega->setText(aluno);
        } else if (!entrega.isEmpty()) {
            v.LblEntrega->setText(entrega);
        }
        v.lblOP->setText(texto(Ctr, "NOP"));
        v.vOP = op;
        v.LblNPed->setText(QString::number(nped));
        v.lblData->setText(Ctr[QStringLiteral("DTPED")].asDateTime().date().toString(QStringLiteral("dd/MM/yy")));
        v.LblHora->setText(texto(Ctr, "HORA"));
        v.TQtde->setText(QString::number(quantidade));
        v.TProd->setText(valor(vBruto));
        v.vOutros = vOutros + vFrete;
        v.TOutros->setText(valor(v.vOutros));
        v.Transp = texto(Ctr, "TRANSP");
        v.TBaseICMS->setText(valor(vBaseICMS));
        v.TICMS->setText(valor(vICMS));
        v.TFrete->setText(valor(vFrete));
        v.TIPI->setText(valor(vIPI));
        v.TBaseST->setText(valor(vBaseICMSST));
        v.TST->setText(valor(vICMSST));
        v.TDesconto->setText(valor(vBruto - vLiq));
        v.TotalNF = vLiq + vIPI + vICMSST + vFrete + vOutros;
        v.TNF->setText(valor(v.TotalNF));
        if (!venda(op)) {
            v.TitDtdocto->show();
            v.Lbldtdocto->show();
            v.Lbldtdocto->setText(formatShortDate(Ctr[QStringLiteral("DT_DOCTO")].asDate()));
        }
        v.LblNF->setText(nf > 0 ? QString::number(nf) : QString());
        v.LblSerie->setText(serie);
        v.LblTpnf->setText(tpnf);
        if (nf > 0) {
            v.LblNatOp->setText(natop);
            v.LblEmissao->setText(formatShortDate(emissao));
            if (statusNF == 9)
                v.LblStatusNF->setText(QStringLiteral("NF NÃO AUTORIZADA!"));
            else if (cancelada)
                v.LblStatusNF->setText(QStringLiteral("NOTA CANCELADA!"));
        }
        v.Memo->setPlainText(memo.join(QLatin1Char('\n')));
        aux.first();
        ampulheta.desliga();
        // 13.
        MostraVisualizador(v, imprimir);
    }
    aux.setIndexFieldNames(QStringLiteral("NINT"));
    aux.createDataSet();
}

void TFrmCNF::MostraVisualizador(TFrmVisPed& v, bool imprimir)
{
    if (imprimir)
        v.BtnImpClick();
    else
        v.showModal();
}

void TFrmCNF::keyPressEvent(QKeyEvent* event)
{
    // Enter on the result grid opens its row, as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == Grid) {
        event->accept();
        BtnVisClick(Grid);
        return;
    }
    TFrmModFiltro::keyPressEvent(event);
}

} // namespace nvx::invoicing
