/*
 * Works out what is held by replaying the movements up to a date instead of reading a stored
 * balance. The database adds up the quantities per customer, product and kind of operation;
 * EfeitoInvCli then turns each sum into a plus or minus on exam or from events. The sums are
 * gathered in a map by product or by holder, and those that don't come to zero are written to the
 * caller's dataset.
 */
#include "consignment/inventariocliente.h"
#include "platform/db/connection.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "stock/linhasmovest.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <vector>

namespace nvx::consignment {

namespace {

// The running balance of one product or one holder while the grouped rows are added up.
struct LinhaInvCli {
    QString codigo, titulo;
    double preco = 0;
    int exame = 0, consig = 0;
};

// Builds "AUTOR A - ANATOMIA 2020 2 Ed"; an empty year or edition is left out together with its
// space.
QString descricaoInvCli(db::DataSet& q)
{
    const auto t = [&q](const char* c) { return q[QLatin1String(c)].asString().trimmed(); };
    QString d = t("author") + QStringLiteral(" - ") + t("title");
    if (!t("ano").isEmpty())
        d += QLatin1Char(' ') + t("ano");
    if (!t("edition").isEmpty())
        d += QLatin1Char(' ') + t("edition") + QStringLiteral(" Ed");
    return d;
}

} // namespace

// Adds to the two counters without resetting them, so it can be called once per grouped row. With
// q = 5, operation 1 gives exam +5 and 3 gives exam -5; an operation that fits no branch changes
// nothing.
void EfeitoInvCli(const QString& op, const QString& opant, const QString& baixa, int q, int& exame, int& consig)
{
    // A cancellation (0) takes the branch of the operation it cancels. Its quantity is expected
    // with the sign reversed, so cancelling 4 on exam adds -4.
    const auto contaComo = [&](const char* x) {
        return op == QLatin1String(x) || (op == QLatin1String("0") && opant == QLatin1String(x));
    };
    if (contaComo("1"))
        exame += q;
    else if (contaComo("E"))
        consig += q;
    else if (contaComo("3") || contaComo("L"))
        exame -= q;
    else if (contaComo("F"))
        consig -= q;
    else if (((op == QLatin1String("2") || op == QLatin1String("N")) && opant == QLatin1String("1"))
             || (op == QLatin1String("0") && opant == QLatin1String("2") && baixa == QLatin1String("1")))
        exame -= q;
    else if ((op == QLatin1String("2") && opant == QLatin1String("E"))
             || (op == QLatin1String("0") && opant == QLatin1String("2") && baixa == QLatin1String("E")))
        consig -= q;
}

void InventarioCliente(db::Connection& c, const CriteriosInvCli& k, db::MemDataSet& linhas,
                       const std::function<void(int, int)>& progresso)
{
    // The rows are per holder only when a product is given alone. With both codes the filters
    // combine and the row is still the product.
    const bool porProduto = k.cliente.isEmpty() && !k.nbook.isEmpty();
    QString sql = QStringLiteral(
        "select c.cliforn, m.nbook, l.publisher, c.op, c.cgr, m.opant, m.baixa, sum(m.qtde) as qtde,"
        " l.author, l.title, l.ano, l.edition, l.prcusto, fc.nome as nomecli, fe.nome as nomecgr"
        " from movcli m join ctr c on c.nped = m.nped left join livros l on l.nbook = m.nbook"
        " left join cliforn fc on fc.codigo = c.cliforn and fc.tipo = 'C'"
        " left join cliforn fe on fe.codigo = c.cgr and fe.tipo = 'C'"
        " where c.dtped < :depois");
    // The code may be a customer's or an event's, so both columns are compared with the one
    // parameter.
    if (!k.cliente.isEmpty())
        sql += QStringLiteral(" and (c.cliforn = :cliente or c.cgr = :cliente)");
    if (!k.nbook.isEmpty())
        sql += QStringLiteral(" and m.nbook = :nbook");
    sql += QStringLiteral(" group by c.cliforn, m.nbook, l.publisher, c.op, c.cgr, m.opant, m.baixa,"
                          " l.author, l.title, l.ano, l.edition, l.prcusto, fc.nome, fe.nome");
    db::Query q(&c);
    q.setSql(sql);
    // The limit is midnight of the following day, so the whole chosen day counts at whatever hour:
    // for 31/03 everything before 01/04 00:00.
    q.setParam(QStringLiteral("depois"), QDateTime(k.data.addDays(1), QTime(0, 0)));
    if (!k.cliente.isEmpty()) {
        q.setParam(QStringLiteral("cliente"), k.cliente);
    }
    if (!k.nbook.isEmpty())
        q.setParam(QStringLiteral("nbook"), k.nbook);
    q.open();

    std::map<QString, LinhaInvCli> porCodigo;
    const int total = q.recordCount();
    int feitas = 0;
    for (q.first(); !q.eof(); q.next()) {
        const auto t = [&q](const char* campo) { return q[QLatin1String(campo)].asString().trimmed(); };
        QString codigo = t("nbook");
        if (porProduto) {
            // An event code of two or more characters makes the event the holder; otherwise it is
            // the customer.
            const bool evento = t("cgr").size() >= 2;
            codigo = evento ? t("cgr") : t("cliforn");
        }
        auto [it, nova] = porCodigo.try_emplace(codigo);
        LinhaInvCli& l = it->second;
        // The first row of a code sets its description and price; later ones only change the
        // balance.
        if (nova) {
            l.codigo = codigo;
            l.titulo = porProduto ? (t("cgr").size() >= 2 ? t("nomecgr") : t("nomecli")) : descricaoInvCli(q);
            l.preco = q[QStringLiteral("prcusto")].asFloat();
        }
        EfeitoInvCli(t("op"), t("opant"), t("baixa"), q[QStringLiteral("qtde")].asInteger(), l.exame, l.consig);
        if (progresso)
            progresso(++feitas, total);
    }

    // The pointers stay valid because the map isn't changed from here on. The test is on the sum,
    // so 2 on exam with -2 from events is dropped as well.
    std::vector<const LinhaInvCli*> ordem;
    for (const auto& [codigo, l] : porCodigo)
        if (l.exame + l.consig != 0)
            ordem.push_back(&l);
    // The map already yields code order; the stable sort keeps that order among equal names.
    if (k.porNome)
        std::stable_sort(ordem.begin(), ordem.end(), [](const LinhaInvCli* a, const LinhaInvCli* b) { return a->titulo < b->titulo; });
    stock::DefineCamposMovest(linhas);
    linhas.createDataSet();
    for (const LinhaInvCli* l : ordem) {
        linhas.append();
        linhas[QStringLiteral("NBOOK")].setValue(l->codigo);
        linhas[QStringLiteral("TITULO")].setValue(l->titulo);
        linhas[QStringLiteral("PRECO")].setValue(l->preco);
        linhas[QStringLiteral("EXAME")].setValue(l->exame);
        linhas[QStringLiteral("CONSIG")].setValue(l->consig);
        linhas[QStringLiteral("DISP")].setValue(l->exame + l->consig);
        linhas.post();
    }
    linhas.first();
}

} // namespace nvx::consignment
