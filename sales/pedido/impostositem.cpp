/*
 * Calculates the tax columns of one order or movement row and answers with a short status text.
 * CalculaImpostosItem builds a Calculo whose executa() positions the product type, chooses the
 * CST, CFOP and federal codes, then takes one of three ways to the amounts: zeroed taxes, a share
 * of an earlier item, or a full calculation. The steps talk to each other through novos_, so their
 * order matters: the CST must be there before the CFOP and ICMS, and the ICMS before the ST. All
 * type data comes from the current row of DM->Tipo_Produto, which must not move during a
 * calculation.
 */
#include "sales/pedido/impostositem.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "sales/pedido/aliquotas.h"
#include "sales/pedido/cfop.h"
#include "sales/pedido/cfoppedido.h"

#include <QSqlQuery>
#include <QVariantMap>
#include <algorithm>

namespace nvx::sales {

namespace {

using core::DM;

// Each list is zeroed as a whole, so a tax that does not apply leaves no stale base or rate
// behind.
const QStringList ColunasICMS = {"BASEICMS", "ALIQICMS", "VICMS"};
const QStringList ColunasST = {"BASEICMSST", "MVA", "ALIQICMSST", "VST"};
const QStringList ColunasIPI = {"BASEIPI", "ALIQIPI", "VIPI"};

struct Empresa {
    bool simples = false; // CRT 1
    QString estado;
    // When set, the ICMS base starts from the row's value; otherwise, and for type L regardless,
    // from list price times quantity.
    bool valorVenda = false; // PRVDICMS
};

// Read for every item, through the connection's kept statement (prepared once).
Empresa empresa()
{
    QSqlQuery& q = DM->connection().select(QStringLiteral("select CRT, ESTADO, PRVDICMS from EMPRESA where FILIAL=?"),
                                           {core::principal().vFilial});
    if (!q.next()) {
        q.finish();
        throw db::DbError(db::DbError::Kind::Other, QStringLiteral("A filial %1 não está cadastrada.")
                                                        .arg(core::principal().vFilial));
    }
    // The values are copied out before finish(), since the statement belongs to the connection and
    // the next item runs it again.
    const Empresa e{q.value(0).toInt() == 1, q.value(1).toString().trimmed(), db::Field::toBool(q.value(2))};
    q.finish();
    return e;
}

// Positions the data module's Tipo_Produto on the type, reading the table again
// when the type was added after it was opened.
bool posicionaTipo(const QString& tipo)
{
    db::Table& t = DM->Tipo_Produto;
    if (!t.active())
        t.open();
    if (t.locate(QStringLiteral("CODIGO"), tipo))
        return true;
    t.refresh();
    return t.locate(QStringLiteral("CODIGO"), tipo);
}

// Reads the row that posicionaTipo() left current; trimmed, so a code of blanks counts as missing.
QString doTipo(const char* coluna)
{
    return DM->Tipo_Produto[QString::fromLatin1(coluna)].asString().trimmed();
}

double numTipo(const char* coluna)
{
    return DM->Tipo_Produto[QString::fromLatin1(coluna)].asFloat();
}

// Codes for both exits and entries are required whatever the direction of the item; only the ICMS
// code depends on the branch's regime.
bool tipoCompleto(bool simples)
{
    for (const char* c : {"CLASSFISC", simples ? "CSOSN" : "CSTNAC", "UN", "ORIGEM", "CSTIPIS", "CSTCOFINS",
                          "CSTPIS", "CSTIPIE", "CSTCOFINSE", "CSTPISE"})
        if (doTipo(c).isEmpty())
            return false;
    return true;
}

bool selosCadastrados()
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select count(*) from SELOS"));
    q.open();
    return q.field(0).asInteger() > 0;
}

double centavos(double valor)
{
    return Bib::Arredonda(-2, valor);
}

// The calculation of one row: the new column values are gathered in `novos` and
// written only at the end, so that a refusal or a failure changes nothing.
class Calculo {
public:
    Calculo(db::DataSet& ds, QString colunaValor, const ParametrosImpostoItem& p)
        : ds_(ds), colunaValor_(std::move(colunaValor)), p_(p)
    {
    }

    QString executa();

private:
    // A value already gathered wins over the one in the row. That is how icmsST() sees the
    // BASEICMS and VICMS that icms() has just worked out, though nothing is written yet.
    QVariant le(const QString& c) const { return novos_.contains(c) ? novos_.value(c) : ds_[c].value(); }
    double num(const QString& c) const { return le(c).toDouble(); }
    QString txt(const QString& c) const { return le(c).toString().trimmed(); }
    void zera(const QStringList& colunas)
    {
        for (const QString& c : colunas)
            novos_[c] = 0.0;
    }
    // A blank state counts as the branch's own.
    bool noEstado() const { return p_.uf.trimmed().isEmpty() || p_.uf.trimmed() == emp_.estado; }
    bool op(std::initializer_list<const char*> ops) const
    {
        return std::any_of(ops.begin(), ops.end(), [this](const char* o) { return p_.op == QLatin1String(o); });
    }
    double valor() const { return num(colunaValor_); }

    QString situacaoICMS() const;
    QString cfop(const QString& cst) const;
    void situacoesFederais();
    void pisCofinsDoSimples();
    void devolucao();
    void icms();
    void icmsST();
    void pisCofins();
    void grava();

    db::DataSet& ds_;
    QString colunaValor_;
    // Held by reference: the parameters must outlive the calculation, as they do in
    // CalculaImpostosItem, which runs it within one statement.
    const ParametrosImpostoItem& p_;
    Empresa emp_;
    QString tipo_;
    QVariantMap novos_;
};

QString Calculo::situacaoICMS() const
{
    if ((p_.uf == QLatin1String("EX") && p_.es == QLatin1String("S")) || p_.uso == QStringLiteral("Mudança"))
        return emp_.simples ? QStringLiteral("300") : QStringLiteral("41");
    QString cst = doTipo(emp_.simples ? "CSOSN" : "CSTNAC");
    // CST 10 stays only for a buyer in another state who is a contributor and not in the Simples;
    // any other case turns into 60. With 60, icms() and icmsST() then zero their columns.
    if (cst == QLatin1String("10") && !(!noEstado() && p_.contribuinte && !p_.simples))
        cst = QStringLiteral("60");
    return cst;
}

// The first block serves NE, and NF of a series other than D; there a SAT return comes before a
// typed CFOP, and that before DefineCFOP. Everything else gets one of the fixed in-state sale
// codes below.
QString Calculo::cfop(const QString& cst) const
{
    const bool st = cst == QLatin1String("60") || cst == QLatin1String("500");
    const QString produto = txt(QStringLiteral("NBOOK"));
    if (p_.tpnf == QLatin1String("NE") || (p_.tpnf == QLatin1String("NF") && p_.serie.trimmed() != QLatin1String("D"))) {
        if (p_.uso == QLatin1String("DevolucaoSAT"))
            return st ? QStringLiteral("1411") : QStringLiteral("1202");
        if (p_.origemNF == QLatin1String("Manual") && !p_.cfopDigitado.trimmed().isEmpty())
            return p_.cfopDigitado.trimmed();
        return DefineCFOP(p_.op, p_.fj, p_.uf, produto, p_.uso, p_.contribuinte, Bib::CSTComST(cst));
    }
    if (st)
        return QStringLiteral("5405");
    // With any row in SELOS the choice is left to CFOPProducaoPropria, and consignment is not
    // looked at.
    if (selosCadastrados())
        return CFOPProducaoPropria(QStringLiteral("5102"), produto);
    return ProdutoConsignado(produto) ? QStringLiteral("5115") : QStringLiteral("5102");
}

void Calculo::situacoesFederais()
{
    const bool saida = p_.es == QLatin1String("S");
    novos_[QStringLiteral("CSTIPI")] = doTipo(saida ? "CSTIPIS" : "CSTIPIE");
    // Only these operations take the type's PIS and COFINS codes; others get 49 on exit or 98 on
    // entry. An entry of operation 3, for instance, gets 98 in both columns, while its CSTIPI
    // still comes from the type.
    const bool comercial = saida ? op({"2", "I", "L", "N"}) : op({"6", "M"});
    const QString outra = saida ? QStringLiteral("49") : QStringLiteral("98");
    novos_[QStringLiteral("CSTPIS")] = comercial ? doTipo(saida ? "CSTPIS" : "CSTPISE") : outra;
    novos_[QStringLiteral("CSTCOFINS")] = comercial ? doTipo(saida ? "CSTCOFINS" : "CSTCOFINSE") : outra;
}

void Calculo::pisCofinsDoSimples()
{
    for (const auto& [aliq, val] : {std::pair{"PIS", "VPIS"}, std::pair{"COFINS", "VCOFINS"}}) {
        // The amounts are charged only when the other party is in the Simples. A value of 200.00
        // at 1.65 gives 3.30; otherwise rate and amount are both zero.
        const double taxa = p_.simples ? numTipo(aliq) : 0;
        novos_[QString::fromLatin1(aliq)] = taxa > 0 ? taxa : 0.0;
        novos_[QString::fromLatin1(val)] = taxa > 0 ? centavos(valor() * taxa / 100) : 0.0;
    }
}

// A return or adjustment takes the taxes of the earlier item in the proportion of
// the quantities; bases and values are rounded to cents, rates kept.
void Calculo::devolucao()
{
    db::Query q(&DM->connection());
    const bool cliente = op({"3", "4", "L"});
    q.setSql(cliente ? QStringLiteral("select * from MOVCLI where NREG=:nreg")
                     : QStringLiteral("select * from MOVFOR where NREG=:nreg"));
    q.setParam(QStringLiteral("nreg"), ds_[QStringLiteral("NREGANT")].value());
    q.open();
    // Without exactly one earlier row the tax columns keep what the row has, and just the codes
    // gathered before are written.
    if (q.recordCount() != 1)
        return;
    const double qtdeAnt = q[QStringLiteral("QTDE")].asFloat();
    // Guards the division below; the exception reaches the caller of CalculaImpostosItem as
    // "ERRO", with the row untouched.
    if (qtdeAnt == 0)
        throw db::DbError(db::DbError::Kind::Other, QStringLiteral("O item de origem não tem quantidade."));
    // Returning 3 of 12 gives 0.25, so an earlier VICMS of 21.60 becomes 5.40.
    const double fator = num(QStringLiteral("QTDE")) / qtdeAnt;
    // Replaces the CST chosen in executa(); the CFOP was already derived from the former one and
    // stays.
    if (emp_.simples && q[QStringLiteral("BASEICMS")].asFloat() > 0 && op({"7", "8", "Q"}))
        novos_[QStringLiteral("CST")] = QStringLiteral("900");
    // A column that is null in the earlier item is skipped, leaving the row's own value.
    for (const char* c : {"BASEICMS", "VICMS", "BASEIPI", "VIPI", "BASEICMSST", "VST", "VPIS", "VCOFINS"})
        if (!q[QString::fromLatin1(c)].isNull())
            novos_[QString::fromLatin1(c)] = centavos(q[QString::fromLatin1(c)].asFloat() * fator);
    for (const char* c : {"ALIQICMS", "ALIQIPI", "ALIQICMSST", "MVA", "PIS", "COFINS"})
        if (!q[QString::fromLatin1(c)].isNull())
            novos_[QString::fromLatin1(c)] = q[QString::fromLatin1(c)].asFloat();
}

void Calculo::icms()
{
    // Cleared before any exit, so the VIPI that icmsST() adds to its base is zero here.
    zera(ColunasIPI);
    const QString cst = txt(QStringLiteral("CST"));
    if (numTipo("ICMS") <= 0 || cst == QLatin1String("60") || cst == QLatin1String("500") || op({"E", "F"})) {
        zera(ColunasICMS);
        return;
    }
    double base = num(QStringLiteral("VFRETE")) + num(QStringLiteral("VSEG")) + num(QStringLiteral("VOUTRO"));
    if (tipo_ == QLatin1String("L") || !emp_.valorVenda)
        base += num(QStringLiteral("PRLISTA")) * num(QStringLiteral("QTDE"));
    else
        base += valor();
    const double reducao = numTipo("REDICMS") > 0 ? numTipo("REDICMS") : 0;
    if (ds_.findField(QStringLiteral("REDICMS"))) // the buffer keeps it, the movement tables do not
        novos_[QStringLiteral("REDICMS")] = reducao;
    // A base of 1000 with a reduction of 10 becomes 900; at 18% the ICMS is 162.00.
    base *= 1 - reducao / 100;
    const int origem = DM->Tipo_Produto[QStringLiteral("ORIGEM")].asInteger();
    const bool importado = origem == 1 || origem == 2 || origem == 3 || origem == 8;
    // The branch's own state comes first, so imported goods get the 4% only when they cross a
    // state border.
    const double aliquota = noEstado() ? numTipo("ICMS")
                            : importado ? 4.0
                                        : AliquotaICMS(QStringLiteral("Interestadual"), p_.uf);
    novos_[QStringLiteral("BASEICMS")] = base;
    novos_[QStringLiteral("ALIQICMS")] = aliquota;
    novos_[QStringLiteral("VICMS")] = centavos(base * aliquota / 100);
}

void Calculo::icmsST()
{
    if (numTipo("ST") <= 0 || txt(QStringLiteral("CST")) != QLatin1String("10") || op({"E", "F"})) {
        zera(ColunasST);
        return;
    }
    const double mva = MVAEstado(p_.uf);
    // With an ICMS base of 1000, no IPI and an MVA of 40 the ST base is 1400. At 18% that is 252,
    // and less an own ICMS of 120 leaves a VST of 132.
    const double base = centavos((num(QStringLiteral("BASEICMS")) + num(QStringLiteral("VIPI"))) * (1 + mva / 100));
    const double aliquota = AliquotaICMS(QStringLiteral("Interna"), p_.uf);
    novos_[QStringLiteral("MVA")] = mva;
    novos_[QStringLiteral("BASEICMSST")] = base;
    novos_[QStringLiteral("ALIQICMSST")] = aliquota;
    // An operation whose own ICMS exceeds the ST amount owes no ST.
    novos_[QStringLiteral("VST")] = std::max(0.0, centavos(base * aliquota / 100 - num(QStringLiteral("VICMS"))));
}

void Calculo::pisCofins()
{
    const bool tributa = op({"2", "4", "I", "L", "N", "6", "8", "M"});
    for (const auto& [aliq, val] : {std::pair{"PIS", "VPIS"}, std::pair{"COFINS", "VCOFINS"}}) {
        const QString a = QString::fromLatin1(aliq);
        const double taxaTipo = numTipo(aliq);
        if (!tributa || taxaTipo <= 0) {
            novos_[a] = 0.0;
            novos_[QString::fromLatin1(val)] = 0.0;
            continue;
        }
        // A rate already in the row wins over the type's, but only once the type's own is above
        // zero: with 0.65 in the type and 1.65 in the row, 100.00 pays 1.65.
        const double taxa = num(a) != 0 ? num(a) : taxaTipo;
        novos_[a] = taxa;
        novos_[QString::fromLatin1(val)] = centavos(valor() * taxa / 100);
    }
}

// Writes the gathered values and posts the row; on a failure the row gets back
// what it had.
void Calculo::grava()
{
    // Remembers who opened the edit: one started here can be cancelled whole, while in the
    // caller's edit only the columns touched are put back, so its other unsaved changes survive.
    const bool jaEditando = ds_.editing();
    QVariantMap antes;
    for (auto it = novos_.cbegin(); it != novos_.cend(); ++it)
        antes[it.key()] = ds_[it.key()].value();
    try {
        if (!jaEditando)
            ds_.edit();
        for (auto it = novos_.cbegin(); it != novos_.cend(); ++it)
            ds_[it.key()] = it.value();
        ds_.post();
    } catch (...) {
        if (!jaEditando && ds_.editing())
            ds_.cancel();
        else
            for (auto it = antes.cbegin(); it != antes.cend(); ++it)
                ds_[it.key()] = it.value();
        throw;
    }
}

// Answers "OK"; "CEST" when the row was calculated and written but its ST type has no CEST; or
// "TPPROD", with nothing written, when the type is blank, unknown or incomplete.
QString Calculo::executa()
{
    tipo_ = txt(QStringLiteral("TPPROD"));
    if (tipo_.isEmpty())
        return QStringLiteral("TPPROD");
    emp_ = empresa();
    if (!posicionaTipo(tipo_))
        return QStringLiteral("TPPROD");

    QString resposta = QStringLiteral("OK");
    // Type L and the use "Mudança" are excused from the completeness check.
    if (tipo_ != QLatin1String("L") && p_.uso != QStringLiteral("Mudança")) {
        if (!tipoCompleto(emp_.simples))
            return QStringLiteral("TPPROD");
        if (Bib::CSTComST(doTipo(emp_.simples ? "CSOSN" : "CSTNAC")) && doTipo("CEST").isEmpty())
            resposta = QStringLiteral("CEST");
    }

    novos_[QStringLiteral("UN")] = doTipo("UN");
    novos_[QStringLiteral("NCM")] = doTipo("CLASSFISC");
    novos_[QStringLiteral("ORIG")] = doTipo("ORIGEM");
    const QString cst = situacaoICMS();
    // Only a type L can arrive here with a blank code, as the others passed tipoCompleto() or got
    // a fixed one.
    if (cst.isEmpty())
        return QStringLiteral("TPPROD");
    novos_[QStringLiteral("CST")] = cst;
    novos_[QStringLiteral("CFOP")] = cfop(cst);
    situacoesFederais();

    const bool entrada = p_.es == QLatin1String("E");
    // Tested before "Dev/Acerto", so an entry from a Simples party, or for a use other than
    // "Comercial", is zeroed even when it refers to an earlier item.
    if ((entrada && (p_.fj == QLatin1String("F") || p_.uso != QLatin1String("Comercial") || p_.simples))
        || p_.uso == QStringLiteral("Mudança")) {
        zera(ColunasICMS + ColunasST + ColunasIPI);
        pisCofinsDoSimples();
    } else if (p_.origemNF == QLatin1String("Dev/Acerto")) {
        devolucao();
    } else {
        if (p_.uf != QLatin1String("EX")) {
            icms();
            icmsST();
        } else {
            zera(ColunasST);
        }
        pisCofins();
    }
    // The first write to the row; every return above leaves it as it was.
    grava();
    return resposta;
}

} // namespace

// Works on the current row of `linha`; `colunaValor` names the column holding the item's value,
// which differs between the buffer and the movement table.
QString CalculaImpostosItem(db::DataSet& linha, const QString& colunaValor, const ParametrosImpostoItem& p)
{
    try {
        return Calculo(linha, colunaValor, p).executa();
    } catch (const std::exception&) {
        // Refusals raised inside, such as an unregistered branch, and database errors end up as
        // this one answer, without their text.
        return QStringLiteral("ERRO");
    }
}

QString CalculaImpostosItem(const QString& origem, const ParametrosImpostoItem& p)
{
    if (origem == QLatin1String("AUX"))
        return CalculaImpostosItem(DM->AuxPed, QStringLiteral("VALOR"), p);
    if (origem == QLatin1String("MOV"))
        return CalculaImpostosItem(DM->Mov, QStringLiteral("VLVENDA"), p);
    return QStringLiteral("ERRO");
}

} // namespace nvx::sales
