/*
 * Turns the search criteria of the order list into one SQL text with named parameters, and
 * supplies small helpers for checking and masking typed values. A typed order number, site number
 * or file number takes over the search, in that order, and the period, party, status and seller
 * filters then do not apply. Operation and branch are added to each query. Conditions are
 * collected in a list and joined with "and", with typed values bound as parameters rather than
 * written into the text.
 */
#include "orders/filtropedidos.h"
#include "core/bib/bib_busca.h"

#include <QStringList>

namespace nvx::orders {

// Surrounding spaces are accepted. Empty text, decimals and numbers beyond the int range, such as
// 3000000000, are refused.
bool NumeroInteiro(const QString& texto)
{
    bool ok = false;
    texto.trimmed().toInt(&ok);
    return ok;
}

QString TipoParteOperacao(const QString& op)
{
    if (op == QLatin1String("P"))
        return QStringLiteral("F");
    if (op == QLatin1String("X"))
        return QStringLiteral("X");
    return QStringLiteral("C");
}

// Only 13 to 19 plain digits are masked, keeping the last four: "1234567890123456" becomes twelve
// asterisks and "3456". Anything else comes back exactly as given, spaces included.
QString MascaraDocumento(const QString& documento)
{
    const QString t = documento.trimmed();
    if (t.size() < 13 || t.size() > 19)
        return documento;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return documento;
    return QString(t.size() - 4, QLatin1Char('*')) + t.right(4);
}

ConsultaPedidos MontaConsultaPedidos(const CriteriosPedidos& c)
{
    ConsultaPedidos r;
    r.sql = QStringLiteral(
        "select p.nped, p.op, p.travapr, p.cliforn, cf.nome, cf.estado, p.fpg, p.dtped, p.vlped, p.env, p.narq,"
        " p.vendedor, p.transp, p.conf, p.parc, p.vloutros, p.vlacess, p.nsite, p.stsite, p.ndocto, p.compl,"
        " p.validade, p.autoriza, p.dtautoriza, p.entrega, p.instituicao, p.aluno, p.priori,"
        " al.nome as alnome, al.serie as alserie"
        " from ctrped p left join cliforn cf on (cf.codigo=p.cliforn and cf.tipo=:tipo)"
        " left join alunos al on (al.nreg=p.aluno and al.codigo=p.cliforn)");
    // Bound once and used by the join, and again by the name search below. It keeps a customer and
    // a supplier with the same code apart.
    r.params.insert(QStringLiteral("tipo"), TipoParteOperacao(c.op));
    QStringList onde;
    // Adds a condition together with its value, so no parameter is left unbound. Conditions with
    // fixed text go straight into `onde`.
    const auto condicao = [&](const QString& texto, const char* nome, const QVariant& valor) {
        onde << texto;
        r.params.insert(QString::fromLatin1(nome), valor);
    };
    if (!c.nped.trimmed().isEmpty()) {
        // toInt gives 0 for text that is not an integer, so such input searches for number 0
        // instead of raising an error.
        condicao(QStringLiteral("p.nped=:nped"), "nped", c.nped.trimmed().toInt());
    } else if (!c.nsite.trimmed().isEmpty()) {
        condicao(QStringLiteral("p.nsite=:nsite"), "nsite", c.nsite.trimmed().toInt());
    } else if (!c.nnvfair.trimmed().isEmpty()) {
        condicao(QStringLiteral("p.instituicao=:instituicao"), "instituicao", c.escola.trimmed());
        condicao(QStringLiteral("p.narq=:narq"), "narq", c.nnvfair.trimmed().toInt());
    } else {
        condicao(QStringLiteral("p.dtped>=:inicio"), "inicio", c.inicio.startOfDay());
        // The end is the start of the following day, exclusive: a period ending on 10 February
        // takes in an order made that day at 18:00, which "<= 10 February 00:00" would miss.
        condicao(QStringLiteral("p.dtped<:fim"), "fim", c.fim.addDays(1).startOfDay());
        const QString texto = c.texto.trimmed();
        const QString escola = c.escola.trimmed();
        // Text wins over `escola`: the school or student is looked at only when the text is blank.
        if (c.geral && !texto.isEmpty()) {
            switch (c.tipo) {
            case TipoPesquisa::Nome:
                // The parties of that name, each compared once rather than once a header.
                condicao(QStringLiteral("p.cliforn in (select n.codigo from cliforn n where n.tipo=:tipo and"
                                        " upper(n.nome) like :texto escape '\\')"),
                         "texto", Bib::LikeContem(texto.toUpper()));
                break;
            case TipoPesquisa::Codigo:
                // A condition on cf also drops orders without a party row, although the join
                // itself would keep them.
                condicao(QStringLiteral("cf.codigo like :texto escape '\\'"), "texto", Bib::LikeContem(texto));
                break;
            case TipoPesquisa::CpfCnpj: {
                // Punctuation is stripped before the exact comparison, so "12.345-6" is searched
                // as "123456".
                QString digitos;
                for (QChar ch : texto)
                    if (ch.isDigit())
                        digitos += ch;
                condicao(QStringLiteral("cf.cgc=:cgc"), "cgc", digitos);
                break;
            }
            // The remaining search types add no condition here, leaving the period and the later
            // filters to limit the list.
            default:
                break;
            }
        } else if (c.geral && !escola.isEmpty()) {
            if (c.tipo == TipoPesquisa::Escola) {
                condicao(QStringLiteral("p.instituicao=:instituicao"), "instituicao", escola);
            } else if (c.tipo == TipoPesquisa::Aluno) {
                // The student's own customer row is the party of his orders.
                condicao(QStringLiteral("p.aluno=:aluno and p.cliforn=(select a.codigo from alunos a where a.nreg=:aluno)"),
                         "aluno", escola.toInt());
            }
        }
        // A status text other than these four adds no condition, so orders of every status are
        // listed.
        if (c.status == QLatin1String("Abertos"))
            onde << QStringLiteral("(p.env is null or p.env='')");
        else if (c.status == QLatin1String("Enviados"))
            onde << QStringLiteral("p.env='E'");
        else if (c.status == QLatin1String("Pedidos"))
            onde << QStringLiteral("p.env='P'");
        else if (c.status == QLatin1String("Finalizados"))
            onde << QStringLiteral("p.env in ('F','C')");
        if (!c.vendedor.trimmed().isEmpty())
            condicao(QStringLiteral("p.vendedor=:vendedor"), "vendedor", c.vendedor.trimmed());
        if (c.site)
            onde << QStringLiteral("p.nsite>0");
    }
    // Added outside the branches, so even a search by number stays within the chosen operation and
    // branch. It also means the "where" list is never empty.
    condicao(QStringLiteral("p.op=:op"), "op", c.op);
    condicao(QStringLiteral("p.filial=:filial"), "filial", c.filial);
    r.sql += QStringLiteral(" where ") + onde.join(QStringLiteral(" and "));
    // The order number breaks ties between equal names, so the sequence is the same at each run.
    r.sql += c.ordem == QLatin1String("nome") ? QStringLiteral(" order by cf.nome, p.nped") : QStringLiteral(" order by p.nped");
    return r;
}

} // namespace nvx::orders
