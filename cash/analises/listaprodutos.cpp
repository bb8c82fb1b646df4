/*
 * Lists products that match a set of optional criteria, with prices brought to reais.
 * SqlListaProdutos appends one condition per criterion in use, with its values in the order of the
 * "?" marks. consultaListaProdutos first collects the rows with their stored prices and
 * currencies, and converts in a second pass once the statement has ended.
 */
#include "cash/analises/listaprodutos.h"

#include "core/bib/bib_lookups.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <map>

namespace nvx::cash {

// `origem` and `status` are not looked at: criteria that set only those still count as empty.
bool CriteriosListaProdutos::vazio() const
{
    return editora.trimmed().isEmpty() && especialidade.trimmed().isEmpty() && !promocao && !precoManual;
}

QString SqlListaProdutos(const CriteriosListaProdutos& c, QVariantList& valores)
{
    // "WHERE 1 = 1" lets every later condition start with " AND", whichever of them comes first.
    QString sql = QStringLiteral("SELECT LV.NBOOK, LV.ISBN1, FF.SHORTN, LV.AUTHOR, LV.TITLE, LV.EDITION, LV.STATCD, LV.ANO,"
                                 " LV.MOEDA, LV.SELLPR, LV.LIST FROM LIVROS LV"
                                 " LEFT JOIN CLIFORN FF ON LV.PUBLISHER = FF.CODIGO AND FF.TIPO = 'F' WHERE 1 = 1");
    if (!c.editora.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND LV.PUBLISHER = ?");
        valores << c.editora.trimmed();
    }
    if (!c.especialidade.trimmed().isEmpty()) {
        // The speciality may stand in any of three columns; the marks are positional, so its value
        // is bound three times.
        sql += QStringLiteral(" AND (LV.SUBJ1 = ? OR LV.SUBJ2 = ? OR LV.SUBJ3 = ?)");
        valores << c.especialidade.trimmed() << c.especialidade.trimmed() << c.especialidade.trimmed();
    }
    if (c.promocao)
        sql += QStringLiteral(" AND LV.STATCD = 'P'");
    if (c.precoManual) {
        sql += QStringLiteral(" AND LV.FLAGPR = ?");
        valores << true;
    }
    if (c.origem == 1)
        sql += QStringLiteral(" AND LV.DI = 'D'");
    else if (c.origem == 2)
        sql += QStringLiteral(" AND LV.DI = 'I'");
    // A promotion already demands status 'P', which neither choice below could match, so the list
    // would come out empty. For status 0, a null and an empty code count alike.
    if (!c.promocao && !c.precoManual) {
        if (c.status == 0)
            sql += QStringLiteral(" AND COALESCE(LV.STATCD, '') = ''");
        else if (c.status == 1)
            sql += QStringLiteral(" AND LV.STATCD IN ('D','X','A')");
    }
    return sql + (c.ordemTitulo ? QStringLiteral(" ORDER BY LV.TITLE, LV.AUTHOR, LV.NBOOK")
                                : QStringLiteral(" ORDER BY LV.AUTHOR, LV.TITLE, LV.NBOOK"));
}

std::vector<ProdutoLista> consultaListaProdutos(db::Connection& conn, const CriteriosListaProdutos& c)
{
    QVariantList valores;
    const QString sql = SqlListaProdutos(c, valores);
    std::vector<ProdutoLista> r;
    // Each currency's rate read once for the run.
    std::map<QString, double> taxas;
    // An empty currency, or one starting with R in either case, is returned as it is. A price of
    // 20.00 at a rate of 5.00 becomes 100.00; a rate of zero or less leaves the price alone
    // instead of wiping it out. Such a rate is kept in the map as well, so it is not asked for
    // again.
    const auto emReais = [&taxas](const QString& moeda, double valor) {
        if (moeda.isEmpty() || moeda.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
            return valor;
        auto it = taxas.find(moeda);
        if (it == taxas.end())
            it = taxas.emplace(moeda, Bib::CotacaoMoeda(moeda)).first;
        return it->second > 0 ? valor * it->second : valor;
    };
    // Runs parallel to `r`: the callback adds one entry to each per row, and the second pass pairs
    // them by index.
    std::vector<QString> moedas;
    // Each field read in place from the engine's row: the texts trimmed straight from
    // its bytes, no value object per field.
    db::readForward(conn, sql, valores, [&](const db::ForwardRow& f) {
        // This reference holds only for the current row, since the next emplace_back may move the
        // vector.
        ProdutoLista& p = r.emplace_back();
        QString* campos[] = {&p.nbook, &p.isbn, &p.editora, &p.autor, &p.titulo, &p.edicao, &p.statcd, &p.ano};
        for (int i = 0; i < 8; ++i)
            *campos[i] = f.text(i).trimmed();
        moedas.push_back(f.text(8).trimmed());
        p.preco = f.number(9);
        p.lista = f.number(10);
    });
    // The rates come from the currency list, read after the statement has ended.
    for (size_t i = 0; i < r.size(); ++i) {
        r[i].preco = emReais(moedas[i], r[i].preco);
        r[i].lista = emReais(moedas[i], r[i].lista);
    }
    return r;
}

} // namespace nvx::cash
