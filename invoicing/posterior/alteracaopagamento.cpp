/*
 * Checks a rebuilt payment plan and writes it to the database. The check is pure decision: it
 * answers a refusal text or an empty string, and the writer does not repeat it, so it has to run
 * first. The writer sorts the rows by due date, reads the order's titles and compares them with
 * the plan, then passes each row to one helper object that carries the instalment counter from row
 * to row. The header's payment form is derived from the visible rows, and the audit row goes in
 * just before the commit.
 */
#include "invoicing/posterior/alteracaopagamento.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_logs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/posterior/formaspagamento.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nvx::invoicing {

namespace {

using core::DM;

// The party code refused credit sales when the earlier form is "OU", and whose "CL" rows spend no
// store credit.
const QString kConsumidor = QStringLiteral("000001");

// Amounts are compared as whole cents so that binary fractions do not matter: 19.99 * 100 is
// slightly under 1999 as a double, and rounding brings it back to 1999.
qint64 emCentavos(Currency v)
{
    return std::llround(v.toDouble() * 100);
}

// Both an empty number and "0" count as having no invoice; descriptions then name the order
// instead.
bool temNF(const EntradaAltFpg& e)
{
    return !e.vNF.trimmed().isEmpty() && e.vNF.trimmed() != QLatin1String("0");
}

// Writes one row of the plan: its counter payment, its receivable (inserted, edited or
// marked excluded) and the store credit an added "CL" row spends.
class GravacaoPlano {
public:
    // Keeps references to the entry and the forms, so both must outlive this object. The third
    // character of OBS in BASE picks which set of cost centre codes is written; a shorter text
    // gives an empty string and so the other set.
    GravacaoPlano(const EntradaAltFpg& e, const FormasPagamento& formas)
        : e_(e), formas_(formas), c_(DM->connection())
    {
        const QString obs = c_.scalar(QStringLiteral("select obs from base")).toString();
        centroNovo_ = obs.mid(2, 1) == QLatin1String("S");
    }

    // `vOp` is "Exc", "Alt" or "Inc". Rows must arrive in due date order, because each receivable
    // written here takes the next instalment number.
    void AltFin(const QString& vOp, const ParcelaPlano& p)
    {
        if (vOp == QLatin1String("Exc")) {
            // A row without a key was never stored, so there is nothing to mark. Stored titles
            // stay in the table with BAIXA 'E'.
            if (p.nreg > 0)
                c_.exec(QStringLiteral("update movfin set baixa='E', rem=0 where nreg=?"), {p.nreg});
            return;
        }
        const FormaPagamento f = formas_.forma(p.tipo);
        int nregCaixa = 0;
        // On the customer side a form that is not a receivable, and "CL" in any case, also gets a
        // counter row. This comes before the group test below because the caller has deleted the
        // order's credit rows in CAIXA: a written-off instalment needs its counter row back,
        // though its title is left alone.
        if (!e_.pagar && (!f.ctarec || p.tipo == QLatin1String("CL")))
            nregCaixa = pagamentoBalcao(p, f);
        if (p.grupo >= 4)
            return;
        const int nregFin = vOp == QLatin1String("Alt") ? alteraParcela(p) : incluiParcela(p);
        // Only an added "CL" row spends credit; doing it for a kept row would spend the same
        // credit again on each change. Both new keys are passed so the credit can be tied to the
        // title and the counter payment.
        if (p.grupo == 1 && p.tipo == QLatin1String("CL") && e_.vCF != kConsumidor)
            Bib::UtilizaCreditoCliente(c_, e_.vCF, QString(), QString(), nregFin, nregCaixa, p.valor.toDouble());
    }

private:
    int pagamentoBalcao(const ParcelaPlano& p, const FormaPagamento& f)
    {
        const QString desc = temNF(e_) ? QString(QStringLiteral("Pgto ") + f.nome + QLatin1Char(' ') + e_.vTpNF
                                                 + QLatin1Char(' ') + e_.vNF)
                                       : QString(QStringLiteral("Pgto ") + f.nome + QStringLiteral(" Ped ")
                                                 + QString::number(e_.nped()));
        c_.exec(QStringLiteral("insert into caixa (%1, cliforn, fpg, dc, dtvencto, data, valor, ndocto, descricao, nf,"
                               " caixa, cgr, filial) values (?,?,?,'C',?,?,?,?,?,?,?,?,?)")
                    .arg(e_.cabecalho.coluna()),
                {e_.nped(), e_.vCF, p.tipo, p.dtvencto, QDateTime(e_.DtPedido, QTime()), p.valor.toDouble(), p.ndocto,
                 desc.left(70), temNF(e_) ? QVariant(e_.vNF.trimmed().toInt()) : QVariant(), e_.vCaixa, e_.vCGR,
                 core::principal().vFilial});
        return c_.lastInsertId(QStringLiteral("caixa"), QStringLiteral("nreg")).toInt();
    }

    // The instalment counter: the first row written starts from the COMPL of the record
    // it edits (not a cheque, filled, not "0"), otherwise from 1.
    int proximoCompl(const ParcelaPlano& p, const QString& complExistente)
    {
        // 99 marks that no title was written yet. If the first edited row has COMPL "3", the rows
        // get 3, 4, 5; if the first row is an added one, the count starts at 1.
        if (nparc_ == 99) {
            const QString cp = complExistente.trimmed();
            nparc_ = (p.tipo != QLatin1String("CH") && !cp.isEmpty() && cp != QLatin1String("0") && cp.toInt() > 0)
                         ? cp.toInt()
                         : 1;
        } else {
            ++nparc_;
        }
        return nparc_;
    }

    // The columns both an edited and an inserted receivable get.
    void colunasComuns(const ParcelaPlano& p, int compl_, QStringList& cols, QVariantList& v)
    {
        // Adds the column and its value together, so both lists keep the same length and order for
        // the placeholders.
        const auto poe = [&](const char* col, const QVariant& val) {
            cols << QString::fromLatin1(col);
            v << val;
        };
        poe(e_.cabecalho.coluna().toLatin1().constData(), e_.nped());
        if (e_.pagar) {
            poe("tipo", QStringLiteral("F"));
            poe("dc", QStringLiteral("D"));
            poe("ccusto", centroNovo_ ? QStringLiteral("18.075") : QStringLiteral("07.01"));
            poe("conta", p.conta);
        } else {
            poe("tipo", QStringLiteral("C"));
            poe("dc", QStringLiteral("C"));
            poe("comissao", e_.vComissao);
            poe("vendedor", e_.vVendedor);
            poe("ccusto", centroNovo_ ? QStringLiteral("03.012") : QStringLiteral("00.01"));
        }
        poe("cliforn", e_.vCF);
        poe("fpg", p.tipo);
        poe("ndocto", p.ndocto);
        // A cheque leaves COMPL untouched, though it has already used up a number of the counter.
        if (p.tipo != QLatin1String("CH"))
            poe("compl", QString::number(compl_));
        poe("baixa", QStringLiteral("N"));
        poe("dtpgto", p.dtvencto);
        poe("dtvencto", p.dtvencto);
        poe("dtlcto", e_.DtPedido);
        poe("vlpgto", p.valor.toDouble());
        poe("vlvencto", p.valor.toDouble());
        if (temNF(e_)) {
            poe("nf", e_.vNF.trimmed().toInt());
            poe("tpnf", e_.vTpNF);
            if (!e_.vSerie.trimmed().isEmpty())
                poe("serie", e_.vSerie.trimmed());
        }
        poe("filial", core::principal().vFilial);
        poe("rem", 0);
        if (p.tipo == QLatin1String("BR"))
            poe("ret", 0);
    }

    int alteraParcela(const ParcelaPlano& p)
    {
        const QString compl_ = c_.scalar(QStringLiteral("select compl from movfin where nreg=?"), {p.nreg}).toString();
        QStringList cols;
        QVariantList v;
        colunasComuns(p, proximoCompl(p, compl_), cols, v);
        // The key goes last, matching the placeholder of the where clause after those of the
        // columns.
        v << p.nreg;
        // The rows were checked open under their locks; the condition keeps it so.
        if (c_.exec(QStringLiteral("update movfin set %1=? where nreg=? and baixa='N'").arg(cols.join(QStringLiteral("=?, "))),
                    v) != 1)
            throw std::runtime_error("Uma parcela foi baixada em outra estação. Refaça a alteração.");
        return int(p.nreg);
    }

    int incluiParcela(const ParcelaPlano& p)
    {
        QStringList cols;
        QVariantList v;
        colunasComuns(p, proximoCompl(p, QString()), cols, v);
        const QString desc = temNF(e_) ? QString(e_.vTpNF + QLatin1Char(' ') + e_.vNF + QLatin1Char(' ') + e_.nome)
                                       : QString(QStringLiteral("Ped ") + QString::number(e_.nped()) + QLatin1Char(' ')
                                                 + e_.nome);
        cols << QStringLiteral("descricao") << QStringLiteral("caixa");
        v << desc.left(70) << e_.vCaixa;
        if (!e_.pagar) { // payables carry the row's own account already
            cols << QStringLiteral("conta");
            v << e_.vConta;
        }
        if (e_.vNFecha > 0) {
            cols << QStringLiteral("nfecha");
            v << e_.vNFecha;
        }
        // One placeholder for each column, counted after the optional ones were added.
        QStringList marcas(cols.size(), QStringLiteral("?"));
        c_.exec(QStringLiteral("insert into movfin (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                v);
        return c_.lastInsertId(QStringLiteral("movfin"), QStringLiteral("nreg")).toInt();
    }

    const EntradaAltFpg& e_;
    const FormasPagamento& formas_;
    db::Connection& c_;
    bool centroNovo_ = false;
    int nparc_ = 99;
};

struct TituloLido {
    QString baixa;
    Currency vlpgto;
};

// Every receivable of the order read under its lock, by its key.
QHash<qint64, TituloLido> TitulosTravados(db::Connection& c, const EntradaAltFpg& e)
{
    QHash<qint64, TituloLido> titulos;
    // On PostgreSQL the rows stay locked until the transaction ends, so another station cannot
    // write them off between the checks and the updates. The caller must therefore have opened the
    // transaction already.
    QSqlQuery& q = c.select(QStringLiteral("select nreg, baixa, vlpgto from movfin where %1=?%2")
                                .arg(e.cabecalho.coluna(), c.backend() == db::Backend::PostgreSQL
                                                               ? QStringLiteral(" for update")
                                                               : QString()),
                            {e.nped()});
    while (q.next())
        titulos.insert(q.value(0).toLongLong(),
                       {q.value(1).toString().trimmed(), Currency::fromDouble(q.value(2).toDouble())});
    q.finish();
    return titulos;
}

// A row the plan keeps or deletes must still be open.
void ConfereParcelasAbertas(const QHash<qint64, TituloLido>& titulos, const std::vector<ParcelaPlano>& parcelas)
{
    // A title missing from the table reads as an empty BAIXA and passes here; for a kept row the
    // update then changes no row and raises the same error.
    for (const ParcelaPlano& p : parcelas)
        if ((p.grupo == 0 || p.grupo == 3) && p.nreg > 0 && titulos.value(p.nreg).baixa == QLatin1String("S"))
            throw std::runtime_error("Uma parcela foi baixada em outra estação. Refaça a alteração.");
}

// Every title of the order must be as the caller read it: each listed one with the
// same BAIXA and VLPGTO, and none other open (a title added or restored since).
void ConfereTitulosComoLidos(const QHash<qint64, TituloLido>& titulos, const std::vector<ParcelaPlano>& parcelas)
{
    const auto alterado = [] {
        throw std::runtime_error("O financeiro desta operação foi alterado em outra estação. Filtre novamente.");
    };
    QSet<qint64> listados;
    for (const ParcelaPlano& p : parcelas) {
        // Added rows have no title to compare yet, and neither do rows without a key.
        if (p.nreg <= 0 || p.grupo == 1)
            continue;
        listados.insert(p.nreg);
        const auto t = titulos.constFind(p.nreg);
        // The missing title is tested first, since the iterator may not be read at the end. It
        // counts as a change, like a different BAIXA or amount.
        if (t == titulos.cend() || t->baixa != p.baixaLida.trimmed() || emCentavos(t->vlpgto) != emCentavos(p.vlpgtoLido))
            alterado();
    }
    // The opposite direction: a title in the table that the plan does not list is accepted only
    // when it is marked excluded.
    for (auto t = titulos.cbegin(); t != titulos.cend(); ++t)
        if (!listados.contains(t.key()) && t->baixa != QLatin1String("E"))
            alterado();
}

} // namespace

// Values are appended in the order of their placeholders, after those the caller already put in
// the list. With two numbers and an invoice the clause reads "nped in (?,?) and cliforn=? and
// filial=?" plus the three invoice conditions. A document number takes precedence over an invoice
// number.
QString SelecaoCabecalho::condicao(QVariantList& valores) const
{
    if (numeros.isEmpty()) {
        valores << numero;
        return QStringLiteral("nped=?");
    }
    QStringList marcas;
    for (const int n : numeros) {
        marcas << QStringLiteral("?");
        valores << n;
    }
    QString onde = QStringLiteral("nped in (") + marcas.join(QLatin1Char(',')) + QStringLiteral(") and cliforn=? and filial=?");
    valores << cliforn << filial;
    if (!ndocto.isEmpty()) {
        onde += QStringLiteral(" and ndocto=?");
        valores << ndocto;
    } else if (nf > 0) {
        onde += QStringLiteral(" and nf=? and coalesce(serie,'')=? and coalesce(tpnf,'')=?");
        valores << nf << serie << tpnf;
    }
    return onde;
}

// Each row ends with one blank and the return adds another, so a plan without visible rows gives a
// single blank.
QString TextoPlano(const std::vector<ParcelaPlano>& parcelas)
{
    QString t;
    for (const ParcelaPlano& p : parcelas)
        if (p.visivel())
            t += p.tipo + QLatin1Char(' ') + p.dtvencto.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
                 + p.ndocto + QLatin1Char(' ') + Bib::FormataNumero("###,##0.00", p.valor.toDouble()) + QLatin1Char(' ');
    return t + QLatin1Char(' ');
}

// The tests run from the whole plan to single rows and stop at the first refusal. Deleted and
// written-off rows count neither in the sum nor in the form tests, so the total must be met by the
// visible rows alone.
QString ConfereAlteracaoPagamento(const EntradaAltFpg& e, const std::vector<ParcelaPlano>& parcelas,
                                  const QString& motivo, double creditoDisponivel, int* linhaRecusada)
{
    if (linhaRecusada)
        *linhaRecusada = -1;
    if (motivo.trimmed().size() < 15)
        return QStringLiteral("Digite o motivo da alteração (minímo 15 caracteres)");
    Currency soma;
    for (const ParcelaPlano& p : parcelas)
        if (p.visivel())
            soma += p.valor;
    if (emCentavos(soma) != emCentavos(e.Valor))
        return QStringLiteral("A soma dos valores difere do total faturado");
    const FormasPagamento formas;
    const bool anteriorRecebivel = formas.forma(e.FormaPgAnt).ctarec;
    for (size_t i = 0; i < parcelas.size(); ++i) {
        const ParcelaPlano& p = parcelas[i];
        if (!p.visivel())
            continue;
        const FormaPagamento f = formas.forma(p.tipo);
        QString recusa;
        if (e.pagar) {
            if (f.dc != QLatin1String("D"))
                recusa = QStringLiteral("Não é possível fazer este tipo de alteração de pagamento");
        } else if (e.FormaPgAnt == QLatin1String("OU")) {
            // An order of mixed forms has no single earlier kind to compare with, so only the
            // consumer rule applies.
            if (e.vCF == kConsumidor && f.ctarec)
                recusa = QStringLiteral("Não é possível vender a Prazo para Consumidor");
        } else if (f.ctarec != anteriorRecebivel && p.tipo != QLatin1String("CL") && e.vlfin >= e.Valor) {
            recusa = QStringLiteral("Não é possível alterar pagamento a Vista para a Prazo e vice-versa");
        }
        // One cent of tolerance: with 50.00 of credit, 50.01 passes and 50.02 is refused.
        if (recusa.isEmpty() && !e.pagar && p.grupo == 1 && p.tipo == QLatin1String("CL")
            && emCentavos(p.valor) > emCentavos(Currency::fromDouble(creditoDisponivel + 0.01)))
            recusa = QStringLiteral("Crédito concedido maior que o crédito disponível");
        if (!recusa.isEmpty()) {
            if (linhaRecusada)
                *linhaRecusada = int(i);
            return recusa;
        }
    }
    return QString();
}

// The plan is taken by value, so rounding and sorting do not touch the caller's rows. An exception
// from any step leaves before the commit.
QString GravaAlteracaoPagamento(const EntradaAltFpg& e, std::vector<ParcelaPlano> parcelas, const QString& motivo,
                                const QString& descricao)
{
    db::Connection& c = DM->connection();
    // Amounts are stored in cents, as they were compared.
    for (ParcelaPlano& p : parcelas)
        p.valor = Currency::fromRaw(emCentavos(p.valor) * 100);
    // Instalment numbers follow due dates; rows due on the same day keep the order they came in.
    std::stable_sort(parcelas.begin(), parcelas.end(),
                     [](const ParcelaPlano& a, const ParcelaPlano& b) { return a.dtvencto < b.dtvencto; });
    const FormasPagamento formas;
    db::Transaction t(c);
    const QHash<qint64, TituloLido> titulos = TitulosTravados(c, e);
    if (e.titulosComoLidos)
        ConfereTitulosComoLidos(titulos, parcelas);
    else
        ConfereParcelasAbertas(titulos, parcelas);
    // Starts as the form of the first visible row, and the loop below turns it into "OU" once
    // another form appears: "BR", "BR" stays "BR", while "BR", "CH" becomes "OU". Without visible
    // rows it stays empty and the header is not changed.
    QString novaForma;
    for (const ParcelaPlano& p : parcelas)
        if (p.visivel()) {
            novaForma = p.tipo;
            break;
        }
    // The counter payments are rebuilt from the plan, so the old credit rows must go before the
    // loop inserts new ones. The debit row stays and is updated further down.
    if (!e.pagar)
        c.exec(QStringLiteral("delete from caixa where %1=? and dc='C'").arg(e.cabecalho.coluna()), {e.nped()});
    GravacaoPlano gravacao(e, formas);
    for (const ParcelaPlano& p : parcelas) {
        if (p.visivel() && p.tipo != novaForma)
            novaForma = QStringLiteral("OU");
        gravacao.AltFin(p.grupo == 1 ? QStringLiteral("Inc") : p.grupo == 3 ? QStringLiteral("Exc") : QStringLiteral("Alt"),
                        p);
    }
    if (!novaForma.isEmpty() && novaForma != e.FormaPgAnt) {
        // The new form goes first because its placeholder in the set clause precedes those of the
        // condition.
        QVariantList valores{novaForma};
        const QString onde = e.cabecalho.condicao(valores);
        c.exec(QStringLiteral("update %1 set fpg=?, atualizar='S' where %2").arg(e.cabecalho.nomeTabela(), onde), valores);
        if (!e.pagar) {
            // The minimum over no rows is a null value, not an empty result, hence the null test
            // before the update.
            const QVariant debito = c.scalar(
                QStringLiteral("select min(nreg) from caixa where %1=? and dc='D'").arg(e.cabecalho.coluna()),
                {e.nped()});
            if (debito.isValid() && !debito.isNull())
                c.exec(QStringLiteral("update caixa set fpg=?, descricao=? where nreg=?"),
                       {novaForma, QString(QStringLiteral("Venda ") + formas.forma(novaForma).nome).left(70), debito});
        }
    }
    // Built from the sorted and rounded rows, so the audit text and the answer show the amounts as
    // written.
    const QString plano = TextoPlano(parcelas);
    // The audit row keeps the registry letter of the party kind ("CL" C, "FF" F, "FI" X).
    const QString tipo = e.vTipoCF == QLatin1String("FI") ? QStringLiteral("X") : e.vTipoCF.left(1);
    Bib::GravaEvento(QStringLiteral("ALTFPG"), tipo, e.vCF, QString(), e.vNF.trimmed().toInt(), e.nped(), motivo,
                     descricao + QLatin1Char('\n') + QStringLiteral("Nova forma de Recebimento/Pagamento:")
                         + QLatin1Char('\n') + plano);
    t.commit();
    return plano;
}

} // namespace nvx::invoicing
