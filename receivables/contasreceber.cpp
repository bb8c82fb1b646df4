/*
 * Builds and opens the query of customer titles and words the heading of its report. The SQL text
 * and a map of named values grow side by side, and AbreConsulta binds the values once the text is
 * complete. A typed document number replaces the dates and the other criteria in the query, and
 * the title makes the same test so that it describes what was searched. The branch and the
 * customer type apply in both cases.
 */
#include "receivables/contasreceber.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"

#include <QVariantMap>

namespace nvx::receivables {

namespace {

// Indexed by tpData, in the same order as the texts in TituloContasReceber; change the two
// together.
const char* const kColunasDatas[] = {"fin.dtpgto", "fin.dtlcto", "fin.dtbaixa"};

QString dia(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

void AbreConsulta(db::Query& q, const QString& sql, const QVariantMap& valores)
{
    // Closed first so that the same query object can serve one search after another.
    q.close();
    q.setSql(sql);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

// `coluna` and `nome` are written into the SQL as they are, so they must be constants of the code;
// only `valor` is bound. With "fin.banco", "banco" and " 7 " the text gains " and
// fin.banco=:banco" and the map gets "7". `nome` is also the map key, so using it twice in one
// statement would overwrite the first value.
void CondicaoIgual(QString& sql, QVariantMap& valores, const char* coluna, const char* nome, const QString& valor)
{
    if (valor.trimmed().isEmpty())
        return;
    sql += QStringLiteral(" and %1=:%2").arg(QLatin1String(coluna), QLatin1String(nome));
    valores[QLatin1String(nome)] = valor.trimmed();
}

bool AbreContasReceber(db::Query& crec, const CriteriosCcrec& c)
{
    QString sql = QStringLiteral(
        "select fin.dtpgto, fin.cliforn, cl.nome, cl.endereco, cl.num, cl.complemento, cl.bairro, cl.cidade, cl.estado, "
        "cl.cep, cl.email, cl.telres, cl.telcom, cl.tel2, cl.celular, cl.contato, cl.spc, fin.descricao, fin.fpg, fin.nf, "
        "fin.nped, fin.ndocto, fin.compl, fin.nrobanco, fin.vlpgto, fin.vendedor from movfin fin "
        "join cliforn cl on cl.codigo=fin.cliforn and cl.tipo='C' where fin.tipo='C' and fin.filial=:filial");
    QVariantMap v;
    v[QStringLiteral("filial")] = c.filial;
    if (!c.ndocto.trimmed().isEmpty()) {
        sql += QStringLiteral(" and fin.ndocto=:ndocto");
        v[QStringLiteral("ndocto")] = c.ndocto.trimmed();
    } else {
        // A column cannot be a bound parameter, so it comes from the fixed table. The index is
        // held within 0 to 2: a tpData of 5 would give fin.dtbaixa.
        const QString coluna = QLatin1String(kColunasDatas[qBound(0, c.tpData, 2)]);
        sql += QStringLiteral(" and %1>=:inicio and %1<=:fim").arg(coluna);
        v[QStringLiteral("inicio")] = c.inicio;
        v[QStringLiteral("fim")] = c.fim;
        const auto igual = [&](const char* col, const char* nome, const QString& valor) {
            CondicaoIgual(sql, v, col, nome, valor);
        };
        igual("fin.cliforn", "cliforn", c.cliforn);
        igual("fin.banco", "banco", c.setbol);
        igual("fin.cgr", "cgr", c.escola);
        igual("fin.vendedor", "vendedor", c.vendedor);
        // One form given fills both parameters: "BR" and a blank search for ('BR','BR'), so
        // neither is bound empty. With both blank the three collection forms apply.
        const QString f1 = c.fpg1.trimmed(), f2 = c.fpg2.trimmed();
        if (f1.isEmpty() && f2.isEmpty()) {
            sql += QStringLiteral(" and fin.fpg in ('BR','RR','DC')");
        } else {
            sql += QStringLiteral(" and fin.fpg in (:fpg1,:fpg2)");
            v[QStringLiteral("fpg1")] = f1.isEmpty() ? f2 : f1;
            v[QStringLiteral("fpg2")] = f2.isEmpty() ? f1 : f2;
        }
        if (c.docImp == 1)
            sql += QStringLiteral(" and fin.ndocto is not null and trim(fin.ndocto)<>''");
        else if (c.docImp == 2)
            sql += QStringLiteral(" and (fin.ndocto is null or trim(fin.ndocto)='')");
        // Open also requires a blank `nominal`. A title with baixa 'N' and `nominal` filled
        // therefore appears under neither 0 nor 1, only when both are asked for.
        if (c.tipo == 0)
            sql += QStringLiteral(" and fin.baixa='N' and (fin.nominal is null or trim(fin.nominal)='')");
        else if (c.tipo == 1)
            sql += QStringLiteral(" and fin.baixa='S'");
        else
            sql += QStringLiteral(" and fin.baixa in ('N','S')");
        if (c.pessoa == 1)
            sql += QStringLiteral(" and cl.fj='F'");
        else if (c.pessoa == 2)
            sql += QStringLiteral(" and cl.fj='J'");
    }
    // Grouped by customer, the titles of one customer come together, by due date within it.
    sql += c.grupo == 1 ? QStringLiteral(" order by fin.cliforn, fin.dtpgto") : QStringLiteral(" order by fin.dtpgto");
    AbreConsulta(crec, sql, v);
    return !crec.isEmpty();
}

QString TituloContasReceber(const CriteriosCcrec& c)
{
    if (!c.ndocto.trimmed().isEmpty())
        return QStringLiteral("Contas a Receber: Documento ") + c.ndocto.trimmed();
    static const char* const tipos[] = {"Contas a Receber: Vencimento em ", "Contas a Receber: Emissão em ",
                                        "Contas a Receber: Baixados em "};
    QString t = u8(tipos[qBound(0, c.tpData, 2)]) + dia(c.inicio) + QStringLiteral(" a ") + dia(c.fim);
    if (c.pessoa == 1)
        t += u8(" - Pessoa Física");
    else if (c.pessoa == 2)
        t += u8(" - Pessoa Jurídica");
    if (!c.vendedor.trimmed().isEmpty())
        t += QStringLiteral(" - Vendedor: ") + c.vendedor.trimmed();
    return t;
}

QString SubtituloContasReceber(const CriteriosCcrec& c)
{
    QString s;
    // The code decides whether the customer is shown, but the name is what is written. The boleto
    // part brings its own leading space, so it follows the customer directly.
    if (!c.cliforn.trimmed().isEmpty())
        s = QStringLiteral("Cliente: ") + c.nomeCliente;
    if (!c.setbol.trimmed().isEmpty())
        s += QStringLiteral(" Boleto: ") + c.rotuloSetBol;
    return s;
}

} // namespace nvx::receivables
