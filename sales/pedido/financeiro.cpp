/*
 * Turns an operation and its payment buffer into rows of the cash book and of MOVFIN.
 * GravaFinanceiro writes the sale row when the operation calls for it, then walks DM->AxPgto,
 * where a payment can give a cash row, a MOVFIN row and a use of store credit, in that order
 * because the credit step takes the numbers of the other two. GravaPagamentoSite fills that buffer
 * first and then runs the same routines. The buffer is shared state: it must already hold this
 * operation's payments, and the walk moves its cursor. The main window's operation also steers the
 * register and whether money moves.
 */
#include "sales/pedido/financeiro.h"
#include "sales/pedido/parcelas.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_lookups.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include <QSqlQuery>
#include <QHash>
#include <QtDebug>
#include <stdexcept>
#include <utility>
#include <vector>

using nvx::core::DM;
using nvx::core::principal;

namespace nvx::sales {

namespace {

using Colunas = std::vector<std::pair<const char*, QVariant>>;

// Party code that gets no name lookup and spends no store credit; its MOVFIN descriptions say
// "CONSUMIDOR" instead.
const QString kConsumidor = QStringLiteral("000001");

// The length test matters: an empty code is contained in any string, and "IL" would match inside
// "2ILN".
bool umaDe(const QString& op, const char* lista)
{
    return op.size() == 1 && QString::fromLatin1(lista).contains(op);
}

// A null that keeps its type, so the parameter is bound as NULL of that type.
QVariant nulo(QMetaType::Type t)
{
    return QVariant(QMetaType(t));
}

// Inserts one row (column names are this unit's own) and answers its NREG, returned
// by the insert itself (one round trip on the server engine).
int insere(db::Connection& c, const char* tabela, const Colunas& colunas)
{
    QStringList nomes, marcas;
    QVariantList valores;
    for (const auto& [nome, valor] : colunas) {
        nomes << QString::fromLatin1(nome);
        marcas << QStringLiteral("?");
        valores << valor;
    }
    // Columns NPED and DC give "(NPED,DC) values (?,?)". Names are pasted into the SQL, so they
    // must stay literals of this unit; values are bound.
    QSqlQuery& q = c.select(QStringLiteral("insert into %1 (%2) values (%3) returning nreg")
                                .arg(QString::fromLatin1(tabela), nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                            valores);
    // Read before finish() ends the result; 0 when the insert returned no row.
    const int nreg = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return nreg;
}

// Runs the writes of one table; any error comes back as the message the user sees.
template <class F>
auto naTabela(const char* tabela, F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        // The original exception type ends here: callers get a plain std::runtime_error holding
        // only the table and the cause.
        throw std::runtime_error(QStringLiteral("Erro ao gravar tabela %1:\n%2")
                                     .arg(QString::fromLatin1(tabela), QString::fromUtf8(e.what()))
                                     .toStdString());
    }
}

// What posting needs of a payment form. An unknown code gives the default: no name, no account,
// ctarec false.
struct Forma {
    QString nome, conta;
    bool ctarec = false;
};

// Read through the connection's kept statement (a payment posts several rows), or
// from the run's memory of the forms.
Forma leForma(db::Connection& c, const QString& codigo)
{
    // A form remembered as missing answers the empty Forma without a query; only a null pointer
    // leads to the read below.
    if (const FormasLidas::Forma* lida = FormasLidas::da(c, codigo))
        return lida->existe ? Forma{lida->nome, lida->conta, lida->ctarec} : Forma{};
    QSqlQuery& q = c.select(QStringLiteral("select nome, conta, ctarec from fpg where codigo=?"), {codigo});
    Forma f;
    if (q.next())
        f = {q.value(0).toString().trimmed(), q.value(1).toString(), db::Field::toBool(q.value(2))};
    q.finish();
    return f;
}

// The register of the workstation, or the event register "9" while the main window
// posts an event sale; the event code goes only with the latter.
std::pair<QString, QVariant> caixaECgr(const LancamentoFinanceiro& l, bool sempreEstacao)
{
    // The main window's operation decides, not l.op. GravaCaixa passes sempreEstacao to stay on
    // the workstation's register.
    if (!sempreEstacao && core::contexto().Op == QLatin1String("Venda Cgr"))
        return {QStringLiteral("9"), l.cgr};
    return {principal().vNCaixa, nulo(QMetaType::QString)};
}

// "000123" gives 123; empty text or "12A" gives NULL rather than 0.
QVariant numeroNF(const QString& nf)
{
    bool ok = false;
    const int n = nf.trimmed().toInt(&ok);
    return ok ? QVariant(n) : nulo(QMetaType::Int);
}

// Whether cash rows cite the invoice. Type "NE" does not, even with a number, and falls back to
// the order or site number.
bool nfNoCaixa(const LancamentoFinanceiro& l)
{
    return !l.nf.trimmed().isEmpty() && l.tpnf != QLatin1String("NE");
}

int gravaLinhaVenda(db::Connection& c, const LancamentoFinanceiro& l, const Forma& forma, bool sempreEstacao)
{
    const auto [caixa, cgr] = caixaECgr(l, sempreEstacao);
    Colunas col{{"NPED", l.nped},
                {"DC", QStringLiteral("D")},
                {"DATA", l.data},
                {"DTVENCTO", l.data.date()},
                {"FPG", l.fpg},
                {"DESCRICAO", QString(QStringLiteral("Venda ") + forma.nome).left(70)},
                {"VALOR", l.valor.toDouble()},
                {"CLIFORN", l.cliforn},
                {"CAIXA", caixa},
                {"CGR", cgr},
                {"FILIAL", principal().vFilial},
                {"NSITE", l.nsite}};
    // The document is the invoice, else the order, else the site number; with none of them NDOCTO
    // is left out of the insert.
    if (nfNoCaixa(l)) {
        col.push_back({"NDOCTO", l.nf.trimmed()});
        col.push_back({"NF", numeroNF(l.nf)});
        col.push_back({"TPNF", l.tpnf});
    } else if (l.nped > 0) {
        col.push_back({"NDOCTO", QString::number(l.nped)});
    } else if (l.nsite > 0) {
        col.push_back({"NDOCTO", QString::number(l.nsite)});
    }
    return insere(c, "CAIXA", col);
}

} // namespace

QString CentroCusto(bool receber)
{
    const bool segundo = installSettings().value(QStringLiteral("Financeiro/PlanoCentroCusto")) == QLatin1String("2");
    if (segundo)
        return receber ? QStringLiteral("03.012") : QStringLiteral("18.075");
    return receber ? QStringLiteral("00.01") : QStringLiteral("07.01");
}

namespace {

bool movimentaDinheiro(const LancamentoFinanceiro& l)
{
    if (umaDe(l.op, "2ILNMO"))
        return true;
    // Code "6" is shared by windows that pay and windows that do not, so the code alone cannot
    // decide.
    const QString opJanela = core::contexto().Op;
    return l.op == QLatin1String("6") && opJanela != QLatin1String("Vale/Compra")
           && opJanela != QLatin1String("Compra Simb");
}

} // namespace

void GravaFinanceiro(const LancamentoFinanceiro& l)
{
    db::Connection& c = DM->connection();
    // Each payment form read once, however many rows are paid with it.
    QHash<QString, Forma> formas;
    // The reference points into the hash, and a later insert can move its entries; callers
    // therefore copy the Forma.
    const auto formaDe = [&](const QString& codigo) -> const Forma& {
        auto it = formas.find(codigo);
        if (it == formas.end())
            it = formas.insert(codigo, leForma(c, codigo));
        return *it;
    };
    // Site orders are left out because GravaPagamentoSite writes their sale row through
    // GravaCaixa; here it would be booked twice.
    if (l.nsite == 0 && umaDe(l.op, "2ILN")) {
        const Forma forma = formaDe(l.fpg);
        naTabela("CAIXA", [&] { return gravaLinhaVenda(c, l, forma, false); });
    }
    if (!movimentaDinheiro(l))
        return;

    // Without an open buffer the sale row above stands alone, and this is no error.
    db::DataSet& pg = DM->AxPgto;
    if (!pg.active())
        return;
    const bool orcamento = l.op == QLatin1String("O");
    // "M" and "6" get this far but are not in the list: they book payables and no cash row.
    const bool receber = umaDe(l.op, "2ILNO");
    // Wider than nfNoCaixa: an "NE" with its final number is cited in MOVFIN, though not in the
    // cash book. While the number is still to be stamped, the row cites the order instead.
    const bool comNF = !l.nf.trimmed().isEmpty() && !(l.tpnf == QLatin1String("NE") && l.numeroNFDepois);
    const bool consumidor = l.cliforn == kConsumidor;
    const QString nomeParte = consumidor || l.cliforn.isEmpty() ? QString()
                              : !l.nomeParte.isEmpty()            ? l.nomeParte
                                                                  : Bib::NomeCliforn(l.cliforn, l.tipoCF);
    const int numeroOrc = l.nped > 0 ? l.nped : l.norc.toInt();
    const auto [caixa, cgr] = caixaECgr(l, false);
    const int linhas = pg.recordCount();

    QString vendedor;
    QVariant comissao = nulo(QMetaType::Double);
    // Tested first, so a site order goes to "SITE" without commission even when l.vendedor is
    // filled.
    if (l.nsite > 0) {
        vendedor = QStringLiteral("SITE");
    } else if (!l.vendedor.isEmpty() && umaDe(l.op, "2ILN4O")) {
        vendedor = l.vendedor;
        comissao = c.scalar(QStringLiteral("select comissao from vendedor where codigo=?"), {l.vendedor});
    }

    // Numbers the instalments for COMPL. "SN" rows do not count, but a small boleto without a
    // receivable does.
    int contador = 0;
    for (pg.first(); !pg.eof(); pg.next()) {
        const QString tipo = pg[QStringLiteral("TIPO")].asString();
        if (tipo == QLatin1String("SN"))
            continue;
        const Forma forma = formaDe(tipo);
        ++contador;
        const Currency valor = Currency::fromDouble(pg[QStringLiteral("VALOR")].asFloat());
        const QDate vencto = pg[QStringLiteral("DATA")].asDate();
        const QString ndocto = pg[QStringLiteral("NDOCTO")].asString();

        int nregcx = 0;
        // nregcx stays 0 when no cash row is written, and the credit step below receives that 0.
        if (!(l.baixa != QLatin1String("S") && forma.ctarec) && receber) {
            Colunas col{{"DC", QStringLiteral("C")},
                        {"DATA", l.data},
                        {"DTVENCTO", vencto},
                        {"FPG", tipo},
                        {"NDOCTO", ndocto},
                        {"VALOR", valor.toDouble()},
                        {"CLIFORN", l.cliforn},
                        {"CAIXA", caixa},
                        {"CGR", cgr},
                        {"FILIAL", principal().vFilial},
                        {"NSITE", l.nsite}};
            col.push_back({orcamento ? "NORC" : "NPED", orcamento ? numeroOrc : l.nped});
            QString descricao;
            if (nfNoCaixa(l)) {
                col.push_back({"NF", numeroNF(l.nf)});
                col.push_back({"TPNF", l.tpnf});
                if (!l.serie.isEmpty())
                    col.push_back({"SERIE", l.serie});
                descricao = QStringLiteral("Pgto ") + forma.nome + QStringLiteral(" NF ") + l.nf.trimmed();
            } else if (l.nped > 0) {
                // A quote posted with total 0 is a down payment ("Sinal"); with a total it is the
                // balance ("Saldo").
                if (orcamento)
                    descricao = (l.valor == Currency() ? QStringLiteral("Sinal ") : QStringLiteral("Saldo "))
                                + forma.nome + QStringLiteral(" Orçamento ") + l.norc;
                else
                    descricao = QStringLiteral("Pgto ") + forma.nome + QStringLiteral(" Ped ") + QString::number(l.nped);
            } else if (l.nsite > 0) {
                descricao = QStringLiteral("Pgto ") + forma.nome + QStringLiteral(" PedSite ") + QString::number(l.nsite);
            }
            col.push_back({"DESCRICAO", descricao.left(70)});
            nregcx = naTabela("CAIXA", [&] { return insere(c, "CAIXA", col); });
        }

        // Comes after the cash insert, so a boleto of 0.80 can still have its cash row.
        if (tipo == QLatin1String("BR") && valor <= Currency::fromUnits(1))
            continue;

        QString descricao;
        if (comNF)
            descricao = l.tpnf + QLatin1Char(' ') + l.nf.trimmed();
        else if (l.nped > 0)
            descricao = orcamento ? QStringLiteral("Orc ") + l.norc : QStringLiteral("Ped ") + QString::number(l.nped);
        else if (l.nsite > 0)
            descricao = QStringLiteral("PedSite ") + QString::number(l.nsite);
        if (!nomeParte.isEmpty())
            descricao += QLatin1Char(' ') + nomeParte;
        if (consumidor)
            descricao += QStringLiteral(" CONSUMIDOR");
        descricao = descricao.left(70);

        const bool boleto = tipo == QLatin1String("BR") || tipo == QLatin1String("BS");
        // NPED and NORC exclude each other: the one that does not apply is written as 0.
        Colunas col{{"NPED", orcamento ? 0 : l.nped},
                    {"NORC", orcamento ? numeroOrc : 0},
                    {"NSITE", l.nsite},
                    {"TIPO", receber ? QStringLiteral("C") : QStringLiteral("F")},
                    {"DC", receber ? QStringLiteral("C") : QStringLiteral("D")},
                    {"CLIFORN", l.cliforn},
                    {"FILIAL", principal().vFilial},
                    {"DTLCTO", l.data.date()},
                    {"FPG", tipo},
                    {"VLPGTO", valor.toDouble()},
                    {"DTVENCTO", vencto},
                    {"DTPGTO", vencto},
                    {"BAIXA", l.baixa},
                    {"NROBANCO", (boleto && !l.nossoNumero.isEmpty() ? l.nossoNumero : (boleto ? ndocto : QString())).left(12)},
                    {"CONTA", receber ? forma.conta : pg[QStringLiteral("CONTA")].asString()},
                    {"CCUSTO", CentroCusto(receber)},
                    {"CAIXA", caixa},
                    {"CGR", cgr},
                    {"REM", 0}};
        if (tipo == QLatin1String("BR"))
            col.push_back({"RET", 0});
        // Only settled site orders get settlement dates here, both equal to the due date.
        if (l.nsite > 0 && l.baixa == QLatin1String("S")) {
            col.push_back({"DTBAIXA", vencto});
            col.push_back({"DTBANCO", vencto});
        }
        if (!vendedor.isEmpty()) {
            col.push_back({"VENDEDOR", vendedor});
            if (vendedor != QLatin1String("SITE")) {
                col.push_back({"COMISSAO", comissao});
                col.push_back({"DT_DOCTO", principal().fDataHoraServidor->pegaDataHora()});
            }
        }
        if (comNF) {
            col.push_back({"NF", numeroNF(l.nf)});
            col.push_back({"TPNF", l.tpnf});
            col.push_back({"SERIE", l.serie});
        }
        // VLVENCTO holds the full total and VLDESC the discount: a total of 100.00 paid with 95.00
        // gives 100.00 and 5.00, with VLPGTO 95.00.
        if (ndocto == QStringLiteral("PARCELA ÚNICA")) {
            col.push_back({"NDOCTO", ndocto});
            col.push_back({"COMPL", QStringLiteral("0")});
            col.push_back({"NOMINAL", QStringLiteral("UNICA")});
            col.push_back({"VLVENCTO", l.valor.toDouble()});
            col.push_back({"VLDESC", (l.valor - valor).toDouble()});
            descricao = QString(descricao + QStringLiteral(" - PARCELA ÚNICA")).left(70);
            // Gives its number back, so the instalments after it start at 1.
            --contador;
        } else {
            col.push_back({"NDOCTO", ndocto});
            col.push_back({"VLVENCTO", valor.toDouble()});
            // A cheque keeps its own COMPL. Other kinds except "OU" are numbered only when the
            // buffer has several rows, and linhas counts "SN" rows too.
            if (tipo == QLatin1String("CH"))
                col.push_back({"COMPL", pg[QStringLiteral("COMPL")].asString()});
            else if (linhas > 1 && tipo != QLatin1String("OU"))
                col.push_back({"COMPL", QString::number(contador)});
        }
        // Added last because the single-instalment branch may have changed the text.
        col.push_back({"DESCRICAO", descricao});
        const int nregfin = naTabela("MOVFIN", [&] { return insere(c, "MOVFIN", col); });

        if (tipo == QLatin1String("CL") && l.gastaCreditoLoja && !consumidor && !l.cliforn.isEmpty())
            Bib::UtilizaCreditoCliente(c, l.cliforn, QString(), QString(), nregfin, nregcx, valor.toDouble());
        // At the end of the body, so skipped rows do not use up the single posting: after a
        // leading "SN" the next row is still posted.
        if (l.fpg == QLatin1String("R$"))
            break;
    }
    pg.first();
}

void GravaCaixa(const LancamentoFinanceiro& l)
{
    try {
        db::Connection& c = DM->connection();
        // The form is read inside the wrapped call, so a failure of that read is also reported
        // under CAIXA.
        naTabela("CAIXA", [&] { return gravaLinhaVenda(c, l, leForma(c, l.fpg), true); });
    } catch (const std::exception& e) {
        qWarning().noquote() << "GravaCaixa:" << QString::fromUtf8(e.what());
        throw;
    }
}

void GravaPagamentoSite(const PagamentoSite& p)
{
    // With 100.00, a credit of 20.00 and 3 instalments, the instalments share 80.00 and the "CL"
    // row is number 4 with 20.00.
    GeraParcelas(p.fpg, p.ndocto, p.data, p.valor - p.credito, p.parcelas);
    if (p.credito > Currency())
        IncluiPagamento(QStringLiteral("CL"), p.ndocto, QString::number(p.parcelas + 1), p.data, p.credito);
    LancamentoFinanceiro l;
    // nped stays 0, so rows are described by the site number. It must not be 0: GravaFinanceiro
    // would then write a sale row of its own beside GravaCaixa's.
    l.nsite = p.nsite;
    l.cliforn = p.cliforn;
    l.valor = p.valor;
    l.tipoCF = QStringLiteral("C");
    l.op = QStringLiteral("2");
    l.fpg = p.fpg;
    l.baixa = p.baixa;
    l.data = QDateTime(p.data, QTime(0, 0));
    l.vendedor = p.vendedor;
    l.gastaCreditoLoja = p.gastaCreditoLoja;
    l.nomeParte = p.nomeCliforn;
    if (p.comCaixa)
        GravaCaixa(l);
    GravaFinanceiro(l);
}

} // namespace nvx::sales
